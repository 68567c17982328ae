#!/usr/bin/env python3
"""Reads screenshots written by `xwd -root -silent` (ZPixmap, 24 or 32 bits per pixel).

Commands (rectangles are x0 y0 x1 y1 in screen pixels, bounds inclusive):
  digest FILE X0 Y0 X1 Y1      prints a digest of the rectangle's pixels
  same FILE_A FILE_B X0 Y0 X1 Y1 [X0 Y0 X1 Y1 ..]
                               exit code 0 when both files hold the same pixels in every
                               rectangle, else 1 (prints how many pixels differ)
  alike FILE_A FILE_B X0 Y0 X1 Y1
                               prints the percentage (a whole number) of the rectangle's
                               pixels that are the same in both files
  white FILE X0 Y0 X1 Y1       exit code 0 when the rectangle holds a pure white pixel, else 1
  drawn FILE X0 Y0 X1 Y1       exit code 0 when the rectangle holds a pixel with a channel of
                               128 or more (something was drawn on the black), else 1
  colours FILE X0 Y0 X1 Y1     prints how many different colours the rectangle holds
  share FILE X0 Y0 X1 Y1 KIND  prints the percentage (a whole number) of the rectangle's pixels
                               of KIND: "yellow" (the panel's labels), "lit" (not black),
                               "light" (every channel 200 or more: the faces of dialogs) or
                               "dark" (every channel below 100: text on a white field)
  count FILE X0 Y0 X1 Y1 KIND  prints how many of the rectangle's pixels are of KIND
  png FILE OUT.png [X0 Y0 X1 Y1]
                               writes the screenshot (or the rectangle) as a PNG file
"""
import hashlib
import struct
import sys
import zlib

HEADER_FIELDS = 25  # 32-bit big-endian words of the XWD header before the window name


class Screenshot:
    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        if len(data) < 4 * HEADER_FIELDS:
            raise ValueError(f"{path}: too short for an XWD header")
        h = struct.unpack(">25I", data[: 4 * HEADER_FIELDS])
        header_size, version, pixmap_format = h[0], h[1], h[2]
        if version != 7 or pixmap_format != 2:
            raise ValueError(f"{path}: not an XWD version 7 ZPixmap")
        self.width, self.height = h[4], h[5]
        byte_order, bits_per_pixel, self.bytes_per_line = h[7], h[11], h[12]
        self.masks = (h[14], h[15], h[16])
        ncolors = h[19]
        if bits_per_pixel not in (24, 32):
            raise ValueError(f"{path}: {bits_per_pixel} bits per pixel is not supported")
        self.pixel_bytes = bits_per_pixel // 8  # lines may be padded: bytes_per_line is the stride
        self.little = byte_order == 0  # LSBFirst
        start = header_size + 12 * ncolors
        self.pixels = data[start : start + self.bytes_per_line * self.height]
        if len(self.pixels) < self.bytes_per_line * self.height:
            raise ValueError(f"{path}: pixel data is cut short")

    def raw_rows(self, x0, y0, x1, y1):
        """Yields each row of the rectangle as the file's own pixel bytes."""
        x0, y0 = max(0, x0), max(0, y0)
        x1, y1 = min(self.width - 1, x1), min(self.height - 1, y1)
        n = self.pixel_bytes
        for y in range(y0, y1 + 1):
            start = y * self.bytes_per_line
            yield self.pixels[start + x0 * n : start + (x1 + 1) * n]

    def rgb_rows(self, x0, y0, x1, y1):
        """Yields each row of the rectangle as bytes R, G, B per pixel (8-bit channel masks)."""
        n = self.pixel_bytes
        offsets = []
        for mask in self.masks:
            byte = ((mask & -mask).bit_length() - 1) // 8
            offsets.append(byte if self.little else n - 1 - byte)
        for raw in self.raw_rows(x0, y0, x1, y1):
            row = bytearray(len(raw) // n * 3)
            for channel, offset in enumerate(offsets):
                row[channel::3] = raw[offset::n]
            yield bytes(row)


def pixels_differing(a, b, box):
    """Yields, row by row, how many pixels of the rectangle differ between two screenshots."""
    for row_a, row_b in zip(a.rgb_rows(*box), b.rgb_rows(*box)):
        if row_a != row_b:  # only rows that differ are looked at pixel by pixel
            yield sum(row_a[i : i + 3] != row_b[i : i + 3] for i in range(0, len(row_a), 3))


def rect(args):
    return [int(a) for a in args[:4]]


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    command = argv[1]
    if command == "digest":
        shot = Screenshot(argv[2])
        digest = hashlib.sha1()
        for row in shot.rgb_rows(*rect(argv[3:7])):
            digest.update(row)
        print(digest.hexdigest())
        return 0
    if command == "same":
        a, b = Screenshot(argv[2]), Screenshot(argv[3])
        differing = 0
        for first in range(4, len(argv) - 3, 4):
            box = rect(argv[first : first + 4])
            differing += sum(pixels_differing(a, b, box))
        print(f"{differing} pixels differ")
        return 0 if differing == 0 else 1
    if command == "alike":
        a, b = Screenshot(argv[2]), Screenshot(argv[3])
        box = rect(argv[4:8])
        x0, y0 = max(0, box[0]), max(0, box[1])
        x1, y1 = min(a.width - 1, box[2]), min(a.height - 1, box[3])
        total = max(0, x1 - x0 + 1) * max(0, y1 - y0 + 1)
        differing = sum(pixels_differing(a, b, box))
        print(100 * (total - differing) // total if total else 100)
        return 0
    if command == "white":
        shot = Screenshot(argv[2])
        for row in shot.rgb_rows(*rect(argv[3:7])):
            if any(row[i : i + 3] == b"\xff\xff\xff" for i in range(0, len(row), 3)):
                return 0
        return 1
    if command == "drawn":
        shot = Screenshot(argv[2])
        for row in shot.rgb_rows(*rect(argv[3:7])):
            if max(row, default=0) >= 128:
                return 0
        return 1
    if command == "colours":
        shot = Screenshot(argv[2])
        seen = set()
        for row in shot.rgb_rows(*rect(argv[3:7])):
            seen.update(row[i : i + 3] for i in range(0, len(row), 3))
        print(len(seen))
        return 0
    if command in ("share", "count"):
        shot = Screenshot(argv[2])
        kinds = {
            "yellow": lambda r, g, b: r > 200 and g > 200 and b < 80,
            "lit": lambda r, g, b: r + g + b > 0,
            "light": lambda r, g, b: min(r, g, b) >= 200,
            "dark": lambda r, g, b: max(r, g, b) < 100,
        }
        if len(argv) < 8 or argv[7] not in kinds:
            print(f"{command} needs a rectangle and a kind: {', '.join(kinds)}", file=sys.stderr)
            return 2
        test = kinds[argv[7]]
        total = matching = 0
        for row in shot.rgb_rows(*rect(argv[3:7])):
            for i in range(0, len(row), 3):
                total += 1
                matching += test(row[i], row[i + 1], row[i + 2])
        if command == "count":
            print(matching)
        else:
            print(100 * matching // total if total else 0)
        return 0
    if command == "png":
        shot = Screenshot(argv[2])
        box = rect(argv[4:8]) if len(argv) >= 8 else [0, 0, shot.width - 1, shot.height - 1]
        rows = list(shot.rgb_rows(*box))
        raw = b"".join(b"\0" + row for row in rows)

        def chunk(kind, body):
            block = kind + body
            return struct.pack(">I", len(body)) + block + struct.pack(">I", zlib.crc32(block))

        ihdr = struct.pack(">IIBBBBB", len(rows[0]) // 3, len(rows), 8, 2, 0, 0, 0)
        with open(argv[3], "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 9)))
            f.write(chunk(b"IEND", b""))
        return 0
    print(f"unknown command {command}", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
