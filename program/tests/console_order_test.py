"""The console's link lays the functions console.order names side by side
at the start of its code, and the file still names most of the functions a
window-less run calls: a link that dropped the order, or objects whose
functions share one section, would leave them spread over the whole
program. Usage: console_order_test.py HARVEL_CONSOLE ORDER_FILE"""
import re
import subprocess
import sys
import unittest

CONSOLE, ORDER_FILE = sys.argv[1:3]
del sys.argv[1:3]

# The kernel maps code in blocks of this size around each page run.
FAULT_AROUND = 64 << 10


def text_section(program):
    """The start and size of the program's .text."""
    sections = subprocess.run(["readelf", "-SW", program], capture_output=True, text=True, check=True).stdout
    found = re.search(r"\]\s+\.text\s+PROGBITS\s+([0-9a-f]+)\s+[0-9a-f]+\s+([0-9a-f]+)", sections)
    return int(found.group(1), 16), int(found.group(2), 16)


def functions(program):
    """(address, size, name) of each function the program defines."""
    listing = subprocess.run(["nm", "-S", "--defined-only", program], capture_output=True, text=True,
                             check=True).stdout
    return [(int(fields[0], 16), int(fields[1], 16), fields[3]) for fields in
            (line.split() for line in listing.splitlines()) if len(fields) == 4 and fields[2] in "tTwW"]


class ConsoleOrder(unittest.TestCase):
    def test_the_listed_functions_lie_together_at_the_start_of_the_code(self):
        with open(ORDER_FILE) as file:
            listed = {line.strip() for line in file if line.strip() and not line.startswith("#")}
        start, size = text_section(CONSOLE)
        defined = functions(CONSOLE)
        # One entry for aliases at one address (a constructor's two names).
        found = list({address: length for address, length, name in defined
                      if name in listed and start <= address < start + size}.items())
        names_found = {name for _, _, name in defined if name in listed}
        self.assertGreater(len(names_found), len(listed) / 2,
                           "the program lacks most of the listed functions: run scripts/console-order")
        first = min(address for address, _ in found)
        end = max(address + length for address, length in found)
        total = sum(length for _, length in found)
        self.assertLess(first - start, FAULT_AROUND, "the listed functions do not open the code")
        # Alignment aside, the span is their own bytes.
        self.assertLess(end - first, total * 1.2 + FAULT_AROUND,
                        f"the listed functions ({total} bytes) are spread over {end - first} bytes")


if __name__ == "__main__":
    unittest.main()
