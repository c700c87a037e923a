// Decodes every GBK lead and trail byte pair with Node's decoders, as a reference for the
// program's own conversion. Node's "gbk" decoder is ICU's table of the desktop code page; its
// "gb18030" decoder reads pairs as browsers read GBK pages. One line per pair: the pair's hex,
// then the UTF-16 units each decoder gives, as hex joined by commas.
"use strict";

const decoders = [new TextDecoder("gbk"), new TextDecoder("gb18030")];
const hex = (value) => value.toString(16).padStart(2, "0");
const lines = [];
for (let lead = 0x81; lead <= 0xfe; ++lead) {
  for (let trail = 0x40; trail <= 0xfe; ++trail) {
    const pair = Uint8Array.of(lead, trail);
    const answers = decoders.map((decoder) => {
      const text = decoder.decode(pair);
      const units = Array.from({ length: text.length }, (_, i) => text.charCodeAt(i));
      return units.map((unit) => hex(unit).padStart(4, "0")).join(",");
    });
    lines.push([hex(lead) + hex(trail), ...answers].join(" "));
  }
}
console.log(lines.join("\n"));
