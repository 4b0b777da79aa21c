#!/usr/bin/env python3
"""Reads one JSON file with Python's own parser, refusing a key given twice
in any object, and prints the keys of the outermost object in their order as
a JSON array. Exit status 1, with the reason on standard error, when the
text is not JSON or repeats a key."""

import json
import sys


class RepeatedKey(ValueError):
    pass


def refuse_repeats(pairs):
    seen = set()
    for key, _ in pairs:
        if key in seen:
            raise RepeatedKey(f"key given twice: {key!r}")
        seen.add(key)
    return pairs


def main():
    with open(sys.argv[1], encoding="utf-8") as text:
        value = json.load(text, object_pairs_hook=refuse_repeats)
    keys = [key for key, _ in value] if isinstance(value, list) and value and isinstance(value[0], tuple) else []
    print(json.dumps(keys))


if __name__ == "__main__":
    try:
        main()
    except (ValueError, OSError) as error:
        print(error, file=sys.stderr)
        sys.exit(1)
