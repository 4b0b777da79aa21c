"""The module list on hand-made minidumps laid out here with struct: its
repair, compared with the bytes each dump must come back as, and the module
records read from it, for ELF and Windows-style CodeView records."""

import json
import os
import struct
import subprocess
import sys
import tempfile
import unittest

READER = sys.argv.pop(1)

MODULE_LIST, LINUX_MAPS = 4, 0x47670009
DIRECTORY = 32


def filler(i):
    # The 96 bytes after base and size: copied as they stand.
    return bytes([0x40 + i]) * 96


def module_bytes(modules):
    out = struct.pack("<I", len(modules))
    for i, (base, size) in enumerate(modules):
        out += struct.pack("<QI", base, size) + filler(i)
    return out


def make_dump(modules, maps=None):
    """Header, directory, module list, then the maps text: returns the bytes
    and the module list's RVA."""
    streams = [(MODULE_LIST, module_bytes(modules))]
    if maps is not None:
        streams.append((LINUX_MAPS, maps.encode()))
    at = DIRECTORY + 12 * len(streams)
    directory, body, rvas = b"", b"", []
    for kind, data in streams:
        directory += struct.pack("<III", kind, len(data), at + len(body))
        rvas.append(at + len(body))
        body += data
    header = struct.pack("<IIII", 0x504D444D, 0xA793, len(streams), DIRECTORY) + bytes(16)
    return header + directory + body, rvas[0]


def with_list(original, rva, kept):
    """The original bytes with a new list written over the old one and its
    DataSize set; bytes of the old list beyond the new end stay."""
    out = bytearray(original)
    new = struct.pack("<I", len(kept))
    for base, size, index in kept:
        new += struct.pack("<QI", base, size) + filler(index)
    out[rva:rva + len(new)] = new
    struct.pack_into("<I", out, DIRECTORY + 4, len(new))
    return bytes(out)


def maps_line(start, offset, path, end=None):
    end = end if end is not None else start + 0x1000
    return f"{start:x}-{end:x} r-xp {offset:08x} 08:01 1234                       {path}\n"


class ModuleRepair(unittest.TestCase):
    def repaired(self, data):
        with tempfile.TemporaryDirectory() as folder:
            source, target = os.path.join(folder, "in.dmp"), os.path.join(folder, "out.dmp")
            with open(source, "wb") as f:
                f.write(data)
            subprocess.run([READER, "--repair", source, target], check=True, timeout=60)
            with open(target, "rb") as f:
                return f.read()

    def test_dumps_that_need_no_repair_come_back_unchanged(self):
        lib = "/usr/lib/libx.so"
        cases = {
            "no maps": make_dump([(0x2000, 0x3000)])[0],
            "every module at offset 0": make_dump([(0x1000, 0x2000), (0x9000, 0x1000)],
                                                  maps_line(0x1000, 0, "/bin/p") + maps_line(0x9000, 0, lib))[0],
            "vdso and anonymous": make_dump([(0x5000, 0x1000), (0x7000, 0x1000)],
                                            maps_line(0x4000, 0, "[vdso]") + maps_line(0x5000, 0x1000, "[vdso]") +
                                            maps_line(0x6000, 0, "") + maps_line(0x7000, 0x1000, ""))[0],
            "a 17-digit start": make_dump([(0x5000, 0x1000)],
                                          "10000000000000000-10000000000001000 r-xp 00000000 08:01 1 /a\n" +
                                          maps_line(0x5000, 0x1000, "/a"))[0],
            "an offset not hexadecimal": make_dump([(0x5000, 0x1000)],
                                                   maps_line(0x4000, 0, "/a") +
                                                   "5000-6000 r-xp 0000zz00 08:01 1 /a\n")[0],
            "a merge of 4 GiB": make_dump([(0x1000, 0x1000), (0x100001000, 0x1000)],
                                          maps_line(0x1000, 0, "/big") + maps_line(0x100001000, 0x1000, "/big"))[0],
            "not a minidump": b"MDMX" + bytes(60),
            "too short": b"MDMP",
        }
        for name, data in cases.items():
            with self.subTest(name):
                self.assertEqual(self.repaired(data), data)

    def test_a_module_at_a_later_segment_moves_down_to_its_files_first(self):
        lib = "/usr/lib/libx.so"
        maps = maps_line(0x7000, 0, lib) + maps_line(0x8000, 0x1000, lib)
        original, rva = make_dump([(0x8000, 0x3000)], maps)
        self.assertEqual(self.repaired(original), with_list(original, rva, [(0x7000, 0x4000, 0)]))

    def test_the_nearest_offset_0_mapping_below_is_chosen(self):
        lib = "/usr/lib/libx.so"
        maps = maps_line(0x2000, 0, lib) + maps_line(0x7000, 0, lib) + maps_line(0x9000, 0x1000, lib)
        original, rva = make_dump([(0x9000, 0x1000)], maps)
        self.assertEqual(self.repaired(original), with_list(original, rva, [(0x7000, 0x3000, 0)]))

    def test_two_entries_of_one_file_merge_into_the_first(self):
        lib = "/usr/lib/libx.so"
        maps = maps_line(0x7000, 0, lib) + maps_line(0x8000, 0x1000, lib) + maps_line(0x20000, 0, "/bin/p")
        original, rva = make_dump([(0x20000, 0x1000), (0x7000, 0x1000), (0x8000, 0x4000)], maps)
        repaired = self.repaired(original)
        self.assertEqual(repaired, with_list(original, rva, [(0x20000, 0x1000, 0), (0x7000, 0x5000, 1)]))
        # The old list's last entry still lies after the new end.
        self.assertEqual(repaired[rva + 4 + 2 * 108:rva + 4 + 3 * 108], original[rva + 4 + 2 * 108:rva + 4 + 3 * 108])

    def test_crlf_lines_and_paths_with_spaces(self):
        lib = "/opt/my app/lib x.so"
        maps = maps_line(0x7000, 0, lib).replace("\n", "\r\n") + maps_line(0x8000, 0x1000, lib).replace("\n", "\r\n")
        original, rva = make_dump([(0x8000, 0x1000)], maps)
        self.assertEqual(self.repaired(original), with_list(original, rva, [(0x7000, 0x2000, 0)]))


def utf16_string(text):
    data = text.encode("utf-16-le")
    return struct.pack("<I", len(data)) + data + b"\0\0"


class ModuleRecords(unittest.TestCase):
    def test_debug_ids_names_and_versions(self):
        # Windows, x86: a system information stream, no threads, two modules.
        body = bytearray()
        directory = []

        def add(data):
            at = 0x200 + len(body)
            body.extend(data)
            body.extend(bytes((-len(body)) % 8))
            return at

        csd = add(utf16_string(""))
        system = struct.pack("<HHHBBIIIIIHH12sIII", 0, 6, 0x0f03, 2, 1, 10, 0, 19045, 2, csd, 0, 0,
                             b"GenuineIntel", 0, 0, 0)
        directory.append((7, len(system), add(system)))
        directory.append((3, 4, add(struct.pack("<I", 0))))
        exe_name = add(utf16_string("C:\\Program Files\\Harvel\\harvel.exe"))
        guid = bytes.fromhex("00112233445566778899aabbccddeeff")
        pdb = b"D:\\build\\harvel.pdb\0"
        rsds = add(b"RSDS" + guid + struct.pack("<I", 0x2a) + pdb)
        elf_name = add(utf16_string("libplain"))
        build_id = bytes.fromhex("0102030405060708090a0b0c0d0e0f1011121314")
        bpel = add(struct.pack("<I", 0x4270454C) + build_id)
        version = struct.pack("<13I", 0xFEEF04BD, 0x00010000, (2 << 16) | 5, (7 << 16) | 11, *([0] * 9))
        modules = struct.pack("<I", 2)
        modules += struct.pack("<QIIII", 0x400000, 0x1000, 0, 0, exe_name) + version + \
            struct.pack("<II", 24 + len(pdb), rsds) + bytes(8) + bytes(16)
        modules += struct.pack("<QIIII", 0x7f0000, 0x2000, 0, 0, elf_name) + bytes(52) + \
            struct.pack("<II", 4 + len(build_id), bpel) + bytes(8) + bytes(16)
        directory.append((4, len(modules), add(modules)))
        header = struct.pack("<IIII", 0x504D444D, 0xA793, len(directory), 32) + bytes(16)
        table = b"".join(struct.pack("<III", *entry) for entry in directory)
        data = (header + table).ljust(0x200, b"\0") + bytes(body)
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "windows.dmp")
            with open(path, "wb") as f:
                f.write(data)
            out = subprocess.run([READER, path], capture_output=True, text=True, check=True, timeout=60).stdout
        analysis = json.loads(out)
        self.assertEqual((analysis["dump_os"], analysis["dump_cpu"]), ("windows", "x86"))
        self.assertEqual(analysis["dump_os_version"], "10.0.19045")
        self.assertEqual(analysis["dump_cpu_info"], "GenuineIntel family 6 model 15 stepping 3")
        exe, plain = analysis["modules"]
        self.assertEqual((exe["name"], exe["version"], exe["debug_file"]), ("harvel.exe", "2.5.7.11", "harvel.pdb"))
        self.assertEqual(exe["debug_id"], "33221100554477668899AABBCCDDEEFF2a")
        self.assertEqual((plain["name"], plain["version"]), ("libplain", None))
        # An ELF build ID's first 16 bytes as a GUID, then the age 0.
        self.assertEqual(plain["debug_id"], "0403020106050807090A0B0C0D0E0F100")
        self.assertEqual((plain["base"], plain["size"]), (0x7f0000, 0x2000))


if __name__ == "__main__":
    unittest.main()
