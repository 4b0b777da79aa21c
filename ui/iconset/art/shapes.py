"""Our own pictures of the 53 icon names: one outline drawing per name in a
24-unit square, and the looks of the sets drawn by us (metro in one colour,
luna, aero and aqua in full colour on a tile of their own)."""

PAGE = '<path d="M6 2.5h8l4.5 4.5v14.5h-12.5z"/><path d="M14 2.5v4.5h4.5"/>'
FOLDER = '<path d="M2.5 19.5v-14h6.5l2 2h10.5v12z"/>'
FOLDER_OPEN = '<path d="M2.5 19.5v-14h6.5l2 2h8v3"/><path d="M2.5 19.5l3.5-9h16l-3.5 9z"/>'
CHECK = '<path d="M5 12.5l4.5 4.5 9.5-10"/>'
CIRCLE = '<circle cx="12" cy="12" r="9.5"/>'
ARROW_DOWN = '<path d="M12 4v15M6 13l6 6 6-6"/>'
ARROW_UP = '<path d="M12 20V5M6 11l6-6 6 6"/>'
LIST = '<path d="M4 6h16M4 12h16M4 18h9"/>'

SHAPES = {
    "tb-add-url": '<path d="M12 4v16M4 12h16"/>',
    "tb-add-torrent": '<path d="M5 3v8a7 7 0 0 0 14 0V3h-4v8a3 3 0 0 1-6 0V3z"/>',
    "tb-resume": '<path d="M7 4.5v15l12-7.5z"/>',
    "tb-stop": '<rect x="5" y="5" width="14" height="14" rx="1.5"/>',
    "tb-stop-all": '<rect x="3" y="3" width="11" height="11" rx="1"/><rect x="10" y="10" width="11" height="11" rx="1"/>',
    "tb-delete": '<path d="M5 5l14 14M19 5L5 19"/>',
    "tb-delete-completed": '<path d="M4 6h16M9 6V4h6v2M6 6l1 15h10l1-15"/><path d="M9 13l2 2 4-4"/>',
    "tb-options": '<circle cx="12" cy="12" r="3.5"/><path d="M12 2v4M12 18v4M2 12h4M18 12h4M5 5l3 3M16 16l3 3M19 5l-3 3M8 16l-3 3"/>',
    "tb-scheduler": CIRCLE + '<path d="M12 6.5V12l4 2.5"/>',
    "tb-start-queue": LIST + '<path d="M15 15v6l5-3z"/>',
    "tb-stop-queue": LIST + '<rect x="15" y="15" width="6" height="6"/>',
    "cat-all": '<rect x="3" y="3" width="7.5" height="7.5"/><rect x="13.5" y="3" width="7.5" height="7.5"/>'
               '<rect x="3" y="13.5" width="7.5" height="7.5"/><rect x="13.5" y="13.5" width="7.5" height="7.5"/>',
    "cat-compressed": '<path d="M3 7l9-4 9 4v10l-9 4-9-4zM3 7l9 4 9-4M12 11v10"/>',
    "cat-documents": PAGE + '<path d="M9 12h6M9 15.5h6"/>',
    "cat-music": '<path d="M9 18V5l10-2v13"/><circle cx="6.5" cy="18" r="2.5"/><circle cx="16.5" cy="16" r="2.5"/>',
    "cat-programs": '<rect x="2.5" y="4" width="19" height="16" rx="1.5"/><path d="M2.5 8.5h19M6 13l3 2.5-3 2.5"/>',
    "cat-video": '<rect x="2.5" y="5" width="19" height="14" rx="1.5"/><path d="M10 9v6l5-3z"/>',
    "cat-torrents": '<path d="M8 3v13M4 12l4 4 4-4M16 21V8M12 12l4-4 4 4"/>',
    "cat-unfinished": '<path d="M12 2.5a9.5 9.5 0 1 0 9.5 9.5"/><path d="M12 7v5h4"/>',
    "cat-finished": CIRCLE + CHECK,
    "cat-queues": LIST + '<path d="M17 15l3 3-3 3"/>',
    "cat-folder": FOLDER,
    "cat-folder-open": FOLDER_OPEN,
    "misc-emblem-ok": CIRCLE + '<path d="M7.5 12.5l3 3 6-6.5"/>',
    "misc-up": ARROW_UP,
    "misc-down": ARROW_DOWN,
    "misc-remove": '<path d="M5 12h14"/>',
    "ft-generic": PAGE,
    "ft-archive": PAGE + '<path d="M10 6v2h2v2h-2v2h2v2h-2v3"/>',
    "ft-audio": PAGE + '<path d="M11 17v-6l4-1v5"/><circle cx="9.8" cy="17" r="1.3"/>',
    "ft-video": PAGE + '<path d="M10 11v6l5-3z"/>',
    "ft-image": PAGE + '<path d="M8 18l3-4 2 2.5 1.5-1.5 2 3z"/>',
    "ft-document": PAGE + '<path d="M9 11h6M9 14h6M9 17h4"/>',
    "ft-pdf": PAGE + '<path d="M9.5 18v-6h2a1.8 1.8 0 0 1 0 3.6h-2"/>',
    "ft-spreadsheet": PAGE + '<path d="M8.5 11h7v7h-7zM12 11v7M8.5 14.5h7"/>',
    "ft-presentation": PAGE + '<path d="M9 18v-3M12 18v-6M15 18v-4"/>',
    "ft-text": PAGE + '<path d="M9 11h6M9 14h6M9 17h6"/>',
    "ft-code": PAGE + '<path d="M10 11.5l-2 2.5 2 2.5M14 11.5l2 2.5-2 2.5"/>',
    "ft-executable": '<rect x="2.5" y="4" width="19" height="16" rx="1.5"/><path d="M2.5 8.5h19"/><circle cx="12" cy="14.5" r="3"/>',
    "ft-disk-image": CIRCLE + '<circle cx="12" cy="12" r="2.5"/>',
    "ft-font": PAGE + '<path d="M8.5 18l3.5-8 3.5 8M9.8 15h4.4"/>',
    "ft-torrent": PAGE + '<path d="M10 10v7M8 15l2 2 2-2M14 18v-7M12 13l2-2 2 2"/>',
    "st-complete": CHECK,
    "st-downloading": ARROW_DOWN,
    "st-paused": '<path d="M8 5v14M16 5v14"/>',
    "st-queued": CIRCLE + '<path d="M12 6.5V12h4.5"/>',
    "st-error": CIRCLE + '<path d="M12 7v6M12 16.5v.5"/>',
    "st-seeding": ARROW_UP,
    "ui-minimize": '<path d="M5 18h14"/>',
    "ui-maximize": '<rect x="5" y="5" width="14" height="14"/>',
    "ui-restore": '<rect x="4" y="8" width="12" height="12"/><path d="M8 8V4h12v12h-4"/>',
    "ui-close": '<path d="M6 6l12 12M18 6L6 18"/>',
    "ui-to-tray": '<path d="M12 3v11M7.5 9.5l4.5 4.5 4.5-4.5M3 15v5.5h18V15"/>',
}

# One colour: recoloured by the program to the theme's text colour.
MONO_INK = "#000000"


def mono_svg(name, size):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 24 24">'
            f'<g fill="none" stroke="{MONO_INK}" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">'
            f'{SHAPES[name]}</g></svg>')


# The full-colour looks: a tile of the set's own, the drawing in white over it.
LOOKS = {
    # rounded square, blue to green, as bright toolbar tiles
    "luna": ('<rect x="1" y="1" width="22" height="22" rx="5" fill="url(#t)" stroke="#1d4f91" stroke-width="1"/>',
             "#4f9be8", "#3fae49", "#ffffff"),
    # glassy pale tile with a light top half
    "aero": ('<rect x="1" y="1" width="22" height="22" rx="3" fill="url(#t)" stroke="#2a6fa8" stroke-width="1"/>'
             '<path d="M2 4a2 2 0 0 1 2-2h16a2 2 0 0 1 2 2v7H2z" fill="#ffffff" opacity=".35"/>',
             "#8fd0f5", "#2a7fc4", "#ffffff"),
    # round gel button
    "aqua": ('<circle cx="12" cy="12" r="11" fill="url(#t)" stroke="#255a9e" stroke-width="1"/>'
             '<ellipse cx="12" cy="7" rx="7" ry="4" fill="#ffffff" opacity=".45"/>',
             "#b8dcff", "#1f6fd1", "#ffffff"),
}


def colour_svg(look, name, size):
    tile, top, bottom, ink = LOOKS[look]
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 24 24">'
            f'<defs><linearGradient id="t" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient></defs>'
            f'{tile}<g transform="translate(4.8 4.8) scale(.6)" fill="none" stroke="{ink}" stroke-width="2.6"'
            f' stroke-linecap="round" stroke-linejoin="round">{SHAPES[name]}</g></svg>')


# The full-colour SVGs the Debian themes don't bring (Adwaita ships no
# full-colour SVG): the same drawing on a soft tile.
def plain_colour_svg(name, size):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 24 24">'
            f'<rect x="1.5" y="1.5" width="21" height="21" rx="4" fill="#e8eef6" stroke="#7d8fa6"/>'
            f'<g transform="translate(3.6 3.6) scale(.7)" fill="none" stroke="#2f5d8f" stroke-width="2.2"'
            f' stroke-linecap="round" stroke-linejoin="round">{SHAPES[name]}</g></svg>')
