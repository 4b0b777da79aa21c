"""Which picture of a Debian icon theme stands for which of our icon names.
A name left out (or a file the installed theme lacks) is drawn by us
(shapes.py). Adwaita: CC BY-SA 3.0 or LGPL 3; Breeze: LGPL 3 or later."""

ADWAITA = "/usr/share/icons/Adwaita"
BREEZE = "/usr/share/icons/breeze"
TANGO = "/usr/share/icons/Tango"

# Adwaita's one-colour pictures: scalable/<context>/<name>-symbolic.svg.
ADWAITA_SYMBOLIC = {
    "tb-add-url": "list-add",
    "tb-add-torrent": "network-transmit-receive",
    "tb-resume": "media-playback-start",
    "tb-stop": "media-playback-stop",
    "tb-stop-all": "process-stop",
    "tb-delete": "edit-delete",
    "tb-delete-completed": "edit-clear-all",
    "tb-options": "preferences-system",
    "tb-scheduler": "alarm",
    "tb-start-queue": "media-skip-forward",
    "tb-stop-queue": "media-playback-pause",
    "cat-queues": "view-list",
    "cat-folder-open": "folder-open",
    "misc-emblem-ok": "emblem-ok",
    "misc-up": "go-up",
    "misc-down": "go-down",
    "misc-remove": "list-remove",
    "st-complete": "object-select",
    "st-downloading": "folder-download",
    "st-paused": "media-playback-pause",
    "st-queued": "content-loading",
    "st-error": "dialog-error",
    "st-seeding": "send-to",
    "ui-minimize": "window-minimize",
    "ui-maximize": "window-maximize",
    "ui-restore": "window-restore",
    "ui-close": "window-close",
    "ft-disk-image": "media-optical",
}

# Adwaita's full-colour pictures: <size>x<size>/<context>/<name>.png.
ADWAITA_COLOUR = {
    "cat-all": "folder-saved-search",
    "cat-compressed": "package-x-generic",
    "cat-documents": "folder-documents",
    "cat-music": "folder-music",
    "cat-programs": "application-x-executable",
    "cat-video": "folder-videos",
    "cat-torrents": "folder-download",
    "cat-unfinished": "folder-download",
    "cat-folder": "folder",
    "ft-generic": "application-x-generic",
    "ft-archive": "package-x-generic",
    "ft-audio": "audio-x-generic",
    "ft-video": "video-x-generic",
    "ft-image": "image-x-generic",
    "ft-document": "x-office-document",
    "ft-spreadsheet": "x-office-spreadsheet",
    "ft-presentation": "x-office-presentation",
    "ft-text": "text-x-generic",
    "ft-code": "text-x-script",
    "ft-executable": "application-x-executable",
    "ft-font": "font-x-generic",
    "ft-pdf": "x-office-document",
}

# Adwaita's one-colour PNGs: <size>x<size>/<context>/<name>-symbolic.symbolic.png.
ADWAITA_SYMBOLIC_PNG = {"ui-to-tray": "go-down"}

# Breeze keeps one-colour and full-colour pictures under one name:
# <context>/<16 or 22>/<name>.svg (22 stands for our 24 slot).
BREEZE_NAMES = {
    "tb-add-url": "list-add",
    "tb-add-torrent": "network-connect",
    "tb-resume": "media-playback-start",
    "tb-stop": "media-playback-stop",
    "tb-stop-all": "process-stop",
    "tb-delete": "edit-delete",
    "tb-delete-completed": "edit-clear-all",
    "tb-options": "configure",
    "tb-scheduler": "view-calendar",
    "tb-start-queue": "media-skip-forward",
    "tb-stop-queue": "media-playback-pause",
    "cat-all": "view-list-icons",
    "cat-compressed": "application-zip",
    "cat-documents": "x-office-document",
    "cat-music": "audio-x-generic",
    "cat-programs": "application-x-executable",
    "cat-video": "video-x-generic",
    "cat-torrents": "application-x-bittorrent",
    "cat-unfinished": "folder-download",
    "cat-finished": "checkmark",
    "cat-queues": "view-list-details",
    "cat-folder": "folder",
    "cat-folder-open": "folder-open",
    "misc-emblem-ok": "dialog-ok",
    "misc-up": "go-up",
    "misc-down": "go-down",
    "misc-remove": "list-remove",
    "ft-generic": "unknown",
    "ft-archive": "application-zip",
    "ft-audio": "audio-x-generic",
    "ft-video": "video-x-generic",
    "ft-image": "image-x-generic",
    "ft-document": "x-office-document",
    "ft-spreadsheet": "x-office-spreadsheet",
    "ft-presentation": "x-office-presentation",
    "ft-text": "text-plain",
    "ft-code": "text-html",
    "ft-executable": "application-x-executable",
    "ft-disk-image": "application-x-cd-image",
    "ft-font": "font-ttf",
    "ft-torrent": "application-x-bittorrent",
    "ft-pdf": "application-pdf",
    "st-complete": "dialog-ok-apply",
    "st-downloading": "download",
    "st-paused": "media-playback-pause",
    "st-queued": "chronometer",
    "st-error": "dialog-error",
    "st-seeding": "upload-media",
    "ui-minimize": "window-minimize",
    "ui-maximize": "window-maximize",
    "ui-restore": "window-restore",
    "ui-close": "window-close",
    "ui-to-tray": "go-down",
}

# The built-in file-type icons, all from Tango (public domain):
# 16x16 and 32x32 PNGs and the scalable SVG of each.
TANGO_NAMES = [
    "application-certificate", "application-x-executable", "audio-x-generic", "computer", "folder",
    "folder-open", "font-x-generic", "image-x-generic", "media-optical", "network-workgroup",
    "package-x-generic", "text-html", "text-x-generic", "text-x-script", "video-x-generic",
    "x-office-address-book", "x-office-calendar", "x-office-document", "x-office-document-template",
    "x-office-drawing", "x-office-drawing-template", "x-office-presentation", "x-office-presentation-template",
    "x-office-spreadsheet", "x-office-spreadsheet-template",
]
