import os, sys
out = sys.argv[1]
os.makedirs(out, exist_ok=True)
def ans(**bits):
    a = bytearray(64)
    for k, v in bits.items(): a[int(k[1:])] = v
    return bytes(a)
def step(q, silent, a): return bytes([q, 1 if silent else 0]) + a
def reply(text, lead=b'\x02\x00\x00\x00'):
    r = lead + text
    return r + bytes(max(0, 128 - len(r)))
clean = ans()
seeds = {
 'network-firmware': bytes([3, 1, 0, 1]) + step(1, 0, clean) + reply(b'Q-7700-12,12dot,V1.23,OS2.0,'),
 'serial-error-then-clear': bytes([0, 0, 7, 3]) + step(2, 0, ans(b0=0x01, b2=0x10)) + step(1, 0, ans(b0=0x04)) + step(1, 0, clean),
 'parallel-silent-then-firmware': bytes([1, 1, 0, 2]) + step(1, 1, clean) + step(1, 0, clean) + reply(b'Q-7700-8,8dot,V9.99,OS1.0,'),
 'usb-sjis-fields': bytes([2, 1, 3, 1]) + step(1, 0, clean) + reply(b'\x83\x76\x83\x8a\x83\x93\x83\x5e' * 5 + b',' + b'A' * 40 + b',\x82\xa0,x'),
 'network-end-poll-busy': bytes([3, 0, 0, 3]) + step(1, 0, clean) + step(3, 0, ans(b1=0x20)) + step(1, 0, clean),
 'network-reply-without-commas': bytes([3, 1, 0, 1]) + step(1, 0, clean) + b'\xff' * 200,
 'serial-all-bits': bytes([0, 1, 64, 2]) + step(1, 0, b'\xff' * 64) + step(1, 0, clean) + reply(b',,,,'),
}
for name, data in seeds.items():
    open(os.path.join(out, name), 'wb').write(data)
