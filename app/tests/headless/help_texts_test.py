"""The help a user reads in a terminal: `harvel --help`, `harvel-cli -h`
and `--help`, and `harvel-cli help COMMAND` of every command the top help
lists. None holds an issue number, a placeholder address or another
system's name, and the command line's guide is the page shipped beside
the program.

Usage: help_texts_test.py HARVEL_PROGRAM HARVEL_CLI_PROGRAM"""
import os
import re
import subprocess
import sys
import tempfile

from checks import check, environment, fail, finish

HARVEL, CLI = sys.argv[1], sys.argv[2]

ISSUE_NUMBER = re.compile(r"#\d+")
ADDRESS = re.compile(r"\b(?:https?|ftp)://[^\s)'\"]+")
PLACEHOLDER_HOST = re.compile(r"\.(?:example|invalid|test)\b|\bexample\.(?:com|org|net)\b")
# A value shown as an example stands in quotes ("Referer: https://example.com/");
# an address outside them is one to follow.
QUOTED = re.compile(r'"[^"\n]*"')
OTHER_SYSTEMS = re.compile(r"\b(?:Windows|macOS|Mac OS|OS X|FreeBSD|Android|iOS)\b")


def run(program, arguments, data):
    done = subprocess.run([program] + arguments, env=environment(data), capture_output=True, text=True,
                          timeout=60)
    check(f"{os.path.basename(program)} {' '.join(arguments)} exits", done.returncode, 0)
    return done.stdout


def check_text(name, text):
    check(f"{name}: no issue number", ISSUE_NUMBER.findall(text), [])
    links = ADDRESS.findall(QUOTED.sub('""', text))
    check(f"{name}: no placeholder address", [address for address in links if PLACEHOLDER_HOST.search(address)], [])
    check(f"{name}: no other system", OTHER_SYSTEMS.findall(text), [])


def listed_commands(top_help):
    """The command names of the top help's "Commands:" block."""
    block = top_help.split("Commands:\n", 1)[1].split("\n\n", 1)[0]
    return [line.split()[0] for line in block.splitlines() if line.startswith("  ") and line.split()]


with tempfile.TemporaryDirectory() as data:
    check_text("harvel --help", run(HARVEL, ["--help"], data))
    top_long = run(CLI, ["--help"], data)
    check_text("harvel-cli --help", top_long)
    check_text("harvel-cli -h", run(CLI, ["-h"], data))
    commands = listed_commands(top_long)
    if len(commands) < 10:
        fail("harvel-cli --help lists the commands", top_long)
    for command in commands:
        check_text(f"harvel-cli help {command}", run(CLI, ["help", command], data))

    guide = re.search(r"Guide: (\S+)", top_long)
    if not guide:
        fail("harvel-cli --help names its guide", top_long)
    else:
        page = guide.group(1)
        check("the guide is a page beside the program", page.endswith("/doc/command-line.html"), True)
        check("the guide's page is there", os.path.isfile(page), True)

finish()
