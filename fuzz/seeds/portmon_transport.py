import os, sys, struct
out = sys.argv[1]; os.makedirs(out, exist_ok=True)
def op(kind, size): return bytes([kind]) + struct.pack('<H', size)
status = bytes(range(64))
fw = b'\x02\x00\x00\x00' + b'Q-7700-12,12dot,V1.23,OS2.0,'
fw = fw + bytes(128 - len(fw))
seeds = {
 'status-answer': bytes([1, 0]) + op(0, 64) + b'\x00\x00\x00\x07' + status,
 'status-then-firmware': bytes([1, 1]) + op(0, 64) + op(1, 128) + b'\x00\x07' + status + b'\x07' + fw,
 'silent-printer': bytes([0, 0]) + op(0, 64),
 'marker-then-silence': bytes([0, 0]) + op(0, 64) + b'\x00' * 10 + b'\x07',
 'short-answer-then-close': bytes([1, 2]) + op(0, 64) + op(2, 0) + op(0, 64) + b'\x07abc',
 'closed-connection': bytes([3, 1]) + op(0, 64) + op(1, 128) + b'\x07' + status,
 'zero-sized-reads': bytes([1, 3]) + op(1, 0) + op(0, 0) + op(3, 8) + op(1, 5) + b'\x07' * 40,
}
for n, d in seeds.items(): open(os.path.join(out, n), 'wb').write(d)
