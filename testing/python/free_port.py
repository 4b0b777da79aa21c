"""A loopback port for a test's own server."""
import socket


def free_port():
    """A loopback port nothing listens on at the moment of asking: a server
    started on it may still lose it to another process, so starters check
    that the server they started is the one answering."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]
