"""The data folder a window test starts the real `harvel` in: its list
file says "Don't ask again" to the browser offer and has asked about the
video helpers, so that neither "Add Harvel to your browser" nor "Get ready
for video downloads" opens over the window a test drives. A missing list
file becomes an empty list with that setting; an existing one gains it; one
that does not read as JSON is left as the test made it. From a shell:
`python3 data_folder.py FOLDER...`."""
import json
import os
import sys

EMPTY_LIST = {"version": 2, "next_id": 1, "items": [], "settings": {}}


def quiet_data_folder(folder):
    """`folder` with its list file saying never to offer the browser window,
    and the video helpers asked about unless it says otherwise."""
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "downloads.json")
    try:
        with open(path) as file:
            listed = json.load(file)
    except FileNotFoundError:
        listed = json.loads(json.dumps(EMPTY_LIST))
    except ValueError:
        return folder
    settings = listed.setdefault("settings", {})
    if settings.get("extension_never_ask") is True and "helpers_asked" in settings:
        return folder
    settings["extension_never_ask"] = True
    settings.setdefault("helpers_asked", True)
    with open(path, "w") as file:
        json.dump(listed, file)
    return folder


def set_settings(folder, **values):
    """The settings named written with their values into `folder`'s list file."""
    path = os.path.join(folder, "downloads.json")
    with open(path) as file:
        listed = json.load(file)
    listed["settings"].update(values)
    with open(path, "w") as file:
        json.dump(listed, file)


def harvel_command(harvel, data, *more):
    """`harvel --data DATA ...` over a quiet data folder."""
    return [harvel, "--data", quiet_data_folder(data), *more]


if __name__ == "__main__":
    for argument in sys.argv[1:]:
        quiet_data_folder(argument)
