import os, sys, struct, zlib
out = sys.argv[1]; os.makedirs(out, exist_ok=True)
def png(w, h, colour, depth, rows, extra=b''):
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    raw = b''.join(b'\x00' + r for r in rows)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, depth, colour, 0, 0, 0)) + extra +
            chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))
plte = lambda: (lambda d: struct.pack('>I', len(d)) + b'PLTE' + d + struct.pack('>I', zlib.crc32(b'PLTE' + d) & 0xffffffff))(b'\x00\x00\x00\xff\xff\xff')
seeds = {
 'p1-ascii.pbm': b'P1\n# a comment\n5 3\n1 0 1 0 1\n0 1 0 1 0\n11111\n',
 'p4-binary.pbm': b'P4\n9 2\n' + bytes([0xAA, 0x80, 0x55, 0x00]),
 'p2-ascii.pgm': b'P2\n3 2\n255\n0 128 255\n 17 34 51\n',
 'p5-8bit.pgm': b'P5 4 2 255\n' + bytes(range(0, 256, 32)),
 'p5-16bit.pgm': b'P5\n2 2\n65535\n' + b'\x00\x00\xff\xff\x80\x00\x12\x34',
 'rgb.png': png(3, 2, 2, 8, [bytes([255, 0, 0, 0, 255, 0, 0, 0, 255]), bytes(9)]),
 'grey-alpha.png': png(2, 2, 4, 8, [bytes([0, 0, 255, 128]), bytes([128, 255, 10, 10])]),
 'palette.png': png(8, 1, 3, 1, [bytes([0xA5])], plte()),
}
for n, d in seeds.items(): open(os.path.join(out, n), 'wb').write(d)
