// Writes the site's text files shorter for the wire, as the build serves them; the
// sources stay as they are written. Scripts are parsed by acorn and printed by terser
// without comments and spaces, their local names one or two letters long, as
// emscripten's own minifier does, with the terser that Debian's emscripten ships (it
// has terser's names pass, not its compressor). A page's styles lose their comments and
// spaces, its scripts are written as scripts are, and its markup loses its comments and
// the spaces that show nowhere.
//
//   node minify.js TERSER module IN OUT       an ES module: its top-level names too
//   node minify.js TERSER script IN OUT [--toplevel] [--keep=A,B]
//                                             a classic script: with --toplevel its
//                                             top-level names too, but those of --keep,
//                                             which other scripts look up as globals
//   node minify.js TERSER page IN OUT         an HTML page and its inline styles and scripts
//
// Run with NODE_PATH=/usr/share/nodejs (Debian's acorn).
'use strict';
const fs = require('fs');
const acorn = require('acorn');
const walk = require('acorn-walk');

const [terserPath, kind, input, output, ...flags] = process.argv.slice(2);
if (!output || !['module', 'script', 'page'].includes(kind)) {
  console.error('usage: node minify.js TERSER module|script|page IN OUT [--toplevel] [--keep=A,B]');
  process.exit(2);
}
const terser = require(terserPath);

// `source` as a script (or a module) printed short. `inline`: for a page's <script>,
// where "</script" may not appear.
function script(source, { module = false, toplevel = false, keep = [], inline = false } = {}) {
  const parsed = acorn.parse(source, { ecmaVersion: 'latest', sourceType: module ? 'module' : 'script' });
  // The same values in fewer letters: a["b"] as a.b (emscripten writes Module["x"] for
  // closure's sake), true and false as !0 and !1.
  walk.full(parsed, (node) => {
    if (node.type === 'MemberExpression' && node.computed && node.property.type === 'Literal' &&
        typeof node.property.value === 'string' && /^[A-Za-z_$][\w$]*$/.test(node.property.value)) {
      node.computed = false;
      node.property = { type: 'Identifier', name: node.property.value,
        start: node.property.start, end: node.property.end };
    } else if (node.type === 'Literal' && typeof node.value === 'boolean') {
      const value = node.value;
      delete node.value;
      delete node.raw;
      Object.assign(node, { type: 'UnaryExpression', operator: '!', prefix: true,
        argument: { type: 'Literal', value: value ? 0 : 1, raw: value ? '0' : '1',
          start: node.start, end: node.end } });
    }
  });
  const tree = terser.AST_Node.from_mozilla_ast(parsed);
  tree.figure_out_scope({ module });
  tree.compute_char_frequency({});
  tree.mangle_names({ toplevel: module || toplevel, reserved: keep });
  return tree.print_to_string({ beautify: false, comments: false, inline_script: inline });
}

// HTML's and CSS's spaces; a no-break space is text.
const SPACES = /[ \t\n\r\f]+/g;

// CSS without comments and without the spaces around its punctuation; strings as they are.
const STRING = /("(?:\\[\s\S]|[^"\\])*"|'(?:\\[\s\S]|[^'\\])*')/;
function style(source) {
  const uncommented = source.split(new RegExp(STRING.source.slice(0, -1) + '|\\/\\*[\\s\\S]*?\\*\\/)'))
    .map((part) => (part.startsWith('/*') ? ' ' : part)).join('');
  return uncommented.split(STRING).map((part, i) => (i % 2 ? part : part.replace(SPACES, ' ')
    // Never the space before a colon: "a :hover" is not "a:hover".
    .replace(/ ?([{};,>]) ?/g, '$1').replace(/: /g, ':').replace(/ !/g, '!').replace(/;}/g, '}')))
    .join('').trim();
}

// Elements whose boxes are blocks (or never shown), between which and inside whose edges
// spaces lay out nothing. Spaces next to any other element (a button beside a button, a
// label's text beside its field) are one space, as the browser lays them out anyway.
const BLOCKS = new Set(['html', 'head', 'body', 'meta', 'link', 'title', 'style', 'script',
  'noscript', 'main', 'aside', 'div', 'p', 'h1', 'h2', 'h3', 'ul', 'ol', 'li', 'form', 'details',
  'summary', 'dl', 'dt', 'dd', 'option']);
const tagName = (tag) => /^<\/?([a-zA-Z0-9]+)/.exec(tag)?.[1].toLowerCase();

function page(source) {
  if (/<(pre|textarea)\b/i.test(source)) {
    throw new Error('minify.js: a <pre> or <textarea> keeps its spaces, which this does not do');
  }
  // Scripts and styles whole, so that what looks like markup in them stays theirs.
  const whole = /(<script\b[^>]*>[\s\S]*?<\/script>|<style\b[^>]*>[\s\S]*?<\/style>)/i;
  // The comments out first, so that the spaces on both sides of one meet.
  const uncommented = source.split(new RegExp(whole.source.slice(0, -1) + '|<!--[\\s\\S]*?-->)', 'i'))
    .filter((piece) => !piece.startsWith('<!--')).join('');
  // Then tags (scripts and styles whole) and the text between them.
  const pieces = uncommented.split(new RegExp(whole.source.slice(0, -1) + '|<[^>]*>)', 'i'));
  const out = [];
  for (let i = 0; i < pieces.length; ++i) {
    const piece = pieces[i];
    if (i % 2 === 0) {
      // Text: its spaces one space, none at the edge of a block (nor at the page's ends).
      let text = piece.replace(SPACES, ' ');
      const before = i > 0 ? tagName(pieces[i - 1]) : undefined;
      const after = i + 1 < pieces.length ? tagName(pieces[i + 1]) : undefined;
      if (before === undefined || BLOCKS.has(before)) text = text.replace(/^ /, '');
      if (after === undefined || BLOCKS.has(after)) text = text.replace(/ $/, '');
      out.push(text);
      continue;
    }
    const body = /^(<(script|style)\b[^>]*>)([\s\S]*)(<\/\2>)$/i.exec(piece);
    if (!body) {
      // A tag over several lines on one; an attribute's value is never on two.
      out.push(piece.replace(/[ \t\r\f]*\n[ \t\n\r\f]*/g, ' ').replace(/ (\/?>)$/, '$1'));
    } else if (body[2].toLowerCase() === 'style') {
      out.push(body[1] + style(body[3]) + body[4]);
    } else {
      const type = /\btype=["']?([^"'\s>]*)/i.exec(body[1])?.[1].toLowerCase() ?? 'text/javascript';
      if (/\bsrc=/i.test(body[1]) || !body[3].trim() || !['text/javascript', 'module'].includes(type)) {
        out.push(piece);  // a script of its own file, or of another type: as it is
      } else {
        out.push(body[1] + script(body[3], { module: type === 'module', inline: true }) + body[4]);
      }
    }
  }
  return out.join('');
}

const source = fs.readFileSync(input, 'utf8');
const keep = flags.filter((f) => f.startsWith('--keep=')).flatMap((f) => f.slice(7).split(','));
let text;
if (kind === 'page') text = page(source);
else text = script(source, { module: kind === 'module', toplevel: flags.includes('--toplevel'), keep });
fs.writeFileSync(output + '.new', text + '\n');
fs.renameSync(output + '.new', output);
