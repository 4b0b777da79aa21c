#!/bin/sh
# Makes the signature corpus of the OpenPGP tests in the folder given:
# keys made here by gpg (in a private GNUPGHOME) and by sq, a checksum list
# written by sha256sum, and detached signatures of it, good and refused.
# For each key NAME: NAME.asc (armoured block) and NAME.gpg (binary, which
# gpgv reads); each signature is one file named for its case.
set -eu
out=$1
mkdir -p "$out/gnupg" "$out/files"
chmod 700 "$out/gnupg"
export GNUPGHOME="$out/gnupg"
cd "$out"
gpg_batch() { gpg --batch --quiet --no-tty --pinentry-mode loopback --passphrase '' "$@"; }

printf 'yt-dlp\n' > files/yt-dlp
printf 'gallery-dl\n' > files/gallery-dl.bin
(cd files && sha256sum yt-dlp && sha256sum -b gallery-dl.bin) > list.txt
sed '1s/yt-dlp$/yt-dlq/' list.txt > changed.txt

fingerprint() { gpg --batch --with-colons --list-keys "$1" | awk -F: '$1 == "fpr" { print $10; exit }'; }
subkey_fingerprint() { gpg --batch --with-colons --list-keys "$1" | awk -F: '$1 == "fpr" { n++; if (n == 2) { print $10; exit } }'; }
export_key() {  # NAME USERID
  gpg_batch --armor --export "$2" > "$1.asc"
  gpg_batch --export "$2" > "$1.gpg"
}
sign() {  # SIGNER OUTPUT OPTIONS...
  signer=$1; output=$2; shift 2
  gpg_batch --local-user "$signer!" --detach-sign "$@" --output "$output" list.txt
}

gpg_batch --quick-gen-key 'RSA 2048 <rsa2048@example.org>' rsa2048 sign never
gpg_batch --quick-gen-key 'RSA 3072 <rsa3072@example.org>' rsa3072 sign never
gpg_batch --quick-gen-key 'Ed <ed25519@example.org>' ed25519 sign never
gpg_batch --quick-gen-key 'Primary <primary@example.org>' rsa2048 cert never
gpg_batch --quick-add-key "$(fingerprint primary@example.org)" ed25519 sign never
# Made in 2020, with a key that expired a day later and a signature that
# expired two seconds after it was made.
gpg_batch --faked-system-time '20200101T000000!' --quick-gen-key 'Old <old@example.org>' ed25519 sign 1d
for name in rsa2048 rsa3072 ed25519 primary old; do export_key "$name" "$name@example.org"; done

rsa2048=$(fingerprint rsa2048@example.org)
rsa3072=$(fingerprint rsa3072@example.org)
ed25519=$(fingerprint ed25519@example.org)
subkey=$(subkey_fingerprint primary@example.org)
old=$(fingerprint old@example.org)

sign "$rsa2048" rsa2048.sha256.sig --digest-algo SHA256
sign "$rsa2048" rsa2048.sha512.asc --armor --digest-algo SHA512
sign "$rsa3072" rsa3072.sha256.asc --armor --digest-algo SHA256
sign "$ed25519" ed25519.sha256.sig --digest-algo SHA256
sign "$ed25519" ed25519.sha512.asc --armor --digest-algo SHA512
sign "$subkey" subkey.sha256.asc --armor --digest-algo SHA256
sign "$rsa2048" rsa2048.sha1.sig --digest-algo SHA1
sign "$rsa2048" rsa2048.text.sig --textmode --digest-algo SHA256
sign "$ed25519" ed25519.critical.sig --sig-notation '!n@example.org=1' --digest-algo SHA256
sign "$ed25519" ed25519.notation.sig --sig-notation 'n@example.org=1' --digest-algo SHA256
sign "$old" old.expired.sig --faked-system-time '20200101T000100!' --default-sig-expire 2 --digest-algo SHA256
sign "$old" old.keyexpired.sig --faked-system-time '20200101T000100!' --digest-algo SHA256

# sq's keys come with a signing subkey of their own, which signs.
sq key generate --userid '<rsa4096@example.org>' --cipher-suite rsa4k --export sq-rsa4096.key
sq key generate --userid '<sq-ed25519@example.org>' --cipher-suite cv25519 --export sq-ed25519.key
for name in sq-rsa4096 sq-ed25519; do
  sq key extract-cert "$name.key" > "$name.asc"
  sq dearmor "$name.asc" > "$name.gpg"
  sq sign --detached --signer-key "$name.key" list.txt > "$name.asc.sig"
  sq sign --detached --binary --signer-key "$name.key" list.txt > "$name.bin.sig"
done
