// Node's RegExp over the bench pages: the same search and sub-match reads as parse_bench, timed
// with the page's decoding from GBK by TextDecoder, as any program reading the forum must do,
// and also alone, over the page decoded beforehand.
//
// usage: node parse_peer.js DIR   prints "RESULT parse_node_<page> SECONDS ROWS" (decoding and
//                                 search) and "RESULT parse_node_search_<page> SECONDS ROWS"
'use strict';
const fs = require('fs');

const PAGES = [['demo', 'demo.html'], ['rows5000', 'rows-5000.html']];
// The lengths read, kept so that the reads cannot be left out.
let charactersRead = 0;

function search(pattern, page) {
  let rows = 0;
  let read = 0;
  for (const match of page.matchAll(pattern)) {
    rows += 1;
    for (let group = 1; group <= 3; group++) read += match[group].length;
  }
  charactersRead += read;
  return rows;
}

// The fastest of a few rounds of run(), as the other benchmarks of the run report.
function secondsPerRun(run, rounds = 5, minSeconds = 0.5) {
  const rows = run();  // warm-up, and lets the JIT compile the loop
  let best = Infinity;
  for (let round = 0; round < rounds; round++) {
    let runs = 0;
    const start = process.hrtime.bigint();
    for (;;) {
      run();
      runs += 1;
      const elapsed = Number(process.hrtime.bigint() - start) / 1e9;
      if (elapsed >= minSeconds) {
        best = Math.min(best, elapsed / runs);
        break;
      }
    }
  }
  return [best, rows];
}

const folder = process.argv[2];
// JavaScript has no possessive repeat. Each of the pattern's is there to bound the work on a page
// built against it; the plain greedy repeat finds the same rows here (compare checks the count),
// since what a possessive run leaves is never what the pattern wants next.
const source = fs.readFileSync(`${folder}/pattern.txt`, 'utf8').replace(/(?<!\\)([*+?}])\+/g, '$1');
const pattern = new RegExp(source, 'gim');
const decoder = new TextDecoder('gbk');
for (const [label, name] of PAGES) {
  const bytes = fs.readFileSync(`${folder}/${name}`);
  const [seconds, rows] = secondsPerRun(() => search(pattern, decoder.decode(bytes)));
  console.log(`RESULT parse_node_${label} ${seconds.toPrecision(9)} ${rows}`);
  const page = decoder.decode(bytes);
  const [searchSeconds, searchRows] = secondsPerRun(() => search(pattern, page));
  console.log(`RESULT parse_node_search_${label} ${searchSeconds.toPrecision(9)} ${searchRows}`);
}
