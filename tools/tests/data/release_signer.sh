#!/bin/sh
# Signs the installer tests' checksum lists as a publisher would, with
# throw-away keys in a private GNUPGHOME:
#   release_signer.sh keys HOME KEYS     makes "publisher" and "stranger",
#                                        publisher's block in KEYS/ytdlp.asc,
#                                        gallery-dl.asc and release.asc
#   release_signer.sh sign HOME WHO FILE OUT   a detached signature by WHO
set -eu
mode=$1 home=$2
mkdir -p "$home"
chmod 700 "$home"
export GNUPGHOME="$home"
gpg_batch() { gpg --batch --yes --quiet --no-tty --pinentry-mode loopback --passphrase '' "$@"; }
case "$mode" in
keys)
    for who in publisher stranger; do gpg_batch --quick-gen-key "$who@releases.test" ed25519 sign never; done
    mkdir -p "$3"
    gpg_batch --armor --export publisher@releases.test > "$3/ytdlp.asc"
    cp "$3/ytdlp.asc" "$3/release.asc"
    cp "$3/ytdlp.asc" "$3/gallery-dl.asc"
    ;;
sign)
    gpg_batch --local-user "$3@releases.test" --detach-sign --output "$5" "$4"
    ;;
esac
# No agent of ours outlives the run.
gpgconf --kill gpg-agent 2>/dev/null || true
