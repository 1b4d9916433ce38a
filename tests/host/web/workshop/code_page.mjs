// A small code page for the tests, not Tarn's: ASCII, a picture for each control byte
// as a PC shows them, and the upper half on letters of Latin Extended-A and beyond.
export const TestTable = Array.from({ length: 256 }, (_, b) =>
  b === 13 ? 0x266A : b === 10 ? 0x25D9 : b < 32 ? 0x2400 + b : b === 127 ? 0x2302 :
  b === 0x82 ? 0xE9 : b === 255 ? 0xA0 : b < 128 ? b : 0x100 + b);
