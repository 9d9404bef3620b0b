// The register block and int86: the mouse driver on interrupt 0x33 (functions 0, 1, 2, 3, 4, 7, 8).
#pragma once

struct WORDREGS {
  unsigned short ax, bx, cx, dx, si, di, cflag, flags;
};

struct BYTEREGS {
  unsigned char al, ah, bl, bh, cl, ch, dl, dh;
};

union REGS {
  WORDREGS x;
  BYTEREGS h;
};

// Hands ax … di of *in to the interrupt, stores the six that come back in *out with the
// carry in cflag and the flags word, and returns the ax that came back. An interrupt with no
// handler (no pointing device) comes back with the registers as they were loaded.
int int86(int interrupt_number, REGS* in, REGS* out);
