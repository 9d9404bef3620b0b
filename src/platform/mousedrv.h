// The register block and int86: the mouse driver on interrupt 0x33 (functions 0, 1, 2, 3, 4, 7, 8).
#pragma once

#include <bit>

struct WORDREGS {
  unsigned short ax, bx, cx, dx, si, di, cflag, flags;
};

// The byte registers as the old machine has them on every host: al is the low byte of ax, ah its
// high byte, and so on. Each pair lies over its word in the host's byte order.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
struct BYTEREGS {
  unsigned char ah, al, bh, bl, ch, cl, dh, dl;
};
#else
struct BYTEREGS {
  unsigned char al, ah, bl, bh, cl, ch, dl, dh;
};
#endif
static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
              "the byte registers are laid out for little- and big-endian hosts");

union REGS {
  WORDREGS x;
  BYTEREGS h;
};

// Hands ax … di of *in to the interrupt, stores the six that come back in *out with the
// carry in cflag and the flags word, and returns the ax that came back. An interrupt with no
// handler (no pointing device) comes back with the registers as they were loaded.
int int86(int interrupt_number, REGS* in, REGS* out);
