#!/usr/bin/env python3
"""Measures the polyphase window of the MPEG audio synthesis filter bank from
a standard decoder's response (ffmpeg's float MPEG audio decoder) and prints
it as the analysis window C[0..511] (= D / 32) for audio_window_table.cpp.

The stream: mono, 48 kHz, Layer II, 192 kbit/s; every subband silent except
one sample of subband k in the second frame. At slot t after the impulse the
decoder's 32 output samples are out_t[j] = D[32t + j] * N[j + 32 (t & 1)][k] * s
with N[i][k] = cos((16 + i)(2k + 1) pi / 64). The taps where N is zero for
every k (i = 16) follow from the window's symmetry C[n] = -C[512 - n] there.
"""
import math, struct, subprocess, sys, tempfile, os

NBAL = [4] * 11 + [3] * 12 + [2] * 4  # 27 subbands at 48 kHz, 192 kbit/s per channel
FRAME_BYTES = 144 * 192000 // 48000

class Bits:
    def __init__(self): self.v = []; 
    def put(self, val, n):
        for i in range(n - 1, -1, -1): self.v.append((val >> i) & 1)
    def bytes(self, size):
        self.v += [0] * (size * 8 - len(self.v))
        return bytes(int(''.join(map(str, self.v[i:i + 8])), 2) for i in range(0, len(self.v), 8))

def frame(k, code):
    b = Bits()
    b.put(0xFFF, 12); b.put(1, 1); b.put(2, 2); b.put(1, 1)  # MPEG-1, Layer II, no CRC
    b.put(10, 4); b.put(1, 2); b.put(0, 1); b.put(0, 1)      # 192 kbit/s, 48 kHz
    b.put(3, 2); b.put(0, 2); b.put(0, 1); b.put(0, 1); b.put(0, 2)  # mono
    for sb in range(27): b.put(15 if (sb == k and code is not None) else 0, NBAL[sb])
    if code is not None:
        b.put(2, 2)            # one scalefactor for the frame
        b.put(3, 6)            # scalefactor 1.0
        for gr in range(12):
            for s in range(3):
                b.put(code if (gr == 0 and s == 0) else 32767, 16)
    return b.bytes(FRAME_BYTES)

def response(k, s):
    code = 32767 + int(round(s * 65535 / 2))
    s_exact = (2 * code - 65534) / 65535.0
    data = frame(k, None) + frame(k, code) + frame(k, None) + frame(k, None)
    with tempfile.TemporaryDirectory() as d:
        src = os.path.join(d, 'i.mp2'); out = os.path.join(d, 'o.raw')
        open(src, 'wb').write(data)
        subprocess.run(['ffmpeg', '-v', 'error', '-c:a', 'mp2float', '-i', src, '-f', 'f32le', '-y', out], check=True)
        raw = open(out, 'rb').read()
    y = struct.unpack('<%df' % (len(raw) // 4), raw)
    return y[1152:1152 + 512], s_exact

def main():
    D = [None] * 512
    for k in (0, 1, 2):
        y, s = response(k, 0.75)
        for t in range(16):
            for j in range(32):
                n = math.cos((16 + j + 32 * (t & 1)) * (2 * k + 1) * math.pi / 64)
                if abs(n) > 0.3 and D[32 * t + j] is None:
                    D[32 * t + j] = y[32 * t + j] / (s * n)
    for i in range(512):
        if D[i] is None:
            D[i] = -D[512 - i] if i else 0.0
    C = [d / 32 for d in D]
    for i in range(0, 512, 4):
        print('    ' + ' '.join('%.9e,' % c for c in C[i:i + 4]))

main()
