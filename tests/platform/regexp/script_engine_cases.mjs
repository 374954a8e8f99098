// Prints the rows of the table in script_engine_semantics_test.cpp: each case below run by
// Node.js's ECMAScript engine, written as the test's Execute helper writes what the object
// answers ("value@index[group,...]", "-" for a group that took no part, "failed" for a
// pattern that does not compile). Run `node script_engine_cases.mjs` and paste the output
// over the table when cases are added; the test itself never needs Node.js.
//
// Each case: [pattern, flags, subject]; flags from "g", "i", "m".
const cases = [
  // "^" and "$" in multiline mode: every line terminator ends a line, a final one included.
  ['^', 'gm', 'a\nb\n'],
  ['^', 'gm', 'a\r\nb'],
  ['$', 'gm', 'a\r\nb'],
  ['$', 'gm', 'a\nb\n'],
  ['^a|b$', 'gm', 'a\u2028a\u2029b\u2028b'],
  ['^\\w', 'gm', '\u2028x\ry\u0085z\u000Bw'],
  ['^', 'g', 'a\nb'],
  ['$', 'g', 'a\n'],
  ['a$', 'g', 'a\na'],
  ['.+', 'g', 'ab\u2028cd\u2029ef\rgh\nij\u0085kl'],
  ['[^]+', 'g', 'a\u2028b\nc'],
  ['^$', 'gm', '\n\r\n'],

  // A class escape at either end of a range: both ends and the "-" stand for themselves.
  ['[\\w-.]+', 'g', 'a-.b!c'],
  ['[\\d-z]+', 'g', '1-z y5'],
  ['[a-\\d]+', 'g', 'a-5b'],
  ['[\\s-\\d]+', 'g', ' -7x'],
  ['[%-\\w]+', 'g', '%-_&'],
  ['[\\W-a]+', 'g', '!-ab'],
  ['[z-a]', 'g', 'a'],
  ['[a-]+', 'g', 'a-b'],
  ['[-a]+', 'g', 'a-b'],
  ['[a-c-e]+', 'g', 'b-ed'],
  ['[--0]+', 'g', '-./0'],
  ['[\\b]', 'g', 'a\bb'],
  ['[\\B]', 'g', 'aBb'],

  // Ignore-case folds every letter the way upper case maps it; \w, \d, \b stay ASCII.
  ['\u00E9', 'gi', '\u00C9 \u00E9 e'],
  ['\u0436+', 'gi', '\u0416\u0436\u0416'],
  ['\u03C3', 'gi', '\u03C3\u03A3\u03C2'],
  ['\u03C2', 'gi', '\u03A3\u03C3'],
  ['[\u00E0-\u00FE]+', 'gi', '\u00C0\u00C9\u00CE\u00D5\u00DC\u00D7\u00F7'],
  ['[^\u00E9]', 'gi', '\u00C9x'],
  ['\\w+', 'gi', 'a\u017FK\u212Ak'],
  ['\\W', 'gi', '\u017F\u212As'],
  ['s', 'gi', '\u017FSs'],
  ['k', 'gi', '\u212AkK'],
  ['[a-z]+', 'gi', 'AbC\u017F'],
  ['[^a-z]', 'gi', 'A\u212A\u017F'],
  ['(\u00E9)\\1', 'gi', '\u00E9\u00C9'],
  ['(a)\\1', 'gi', 'aA'],
  ['\u00DF', 'gi', '\u1E9E\u00DF'],
  ['\u00B5', 'gi', '\u03BC\u039C\u00B5'],
  ['i', 'gi', '\u0130\u0131iI'],
  ['\u01C5', 'gi', '\u01C4\u01C6\u01C5'],
  ['\u1F80', 'gi', '\u1F88\u1F80'],
  ['\\bSTRASSE\\b', 'gi', 'stra\u00DFe strasse'],
  ['\\d+', 'gi', '12\u0661'],
  ['\uD83D', 'gi', '\uD83D\uDE00'],
  ['\u00C9', 'g', '\u00E9\u00C9'],

  // \s is the script engines' white space; \v one unit.
  ['\\s', 'g', '\t\n\u000B\f\r \u00A0\u1680\u2000\u200A\u2028\u2029\u202F\u205F\u3000\uFEFF'],
  ['\\s', 'g', '\u0085\u180E\u200B\u0008\u001F'],
  ['\\S+', 'g', 'a\u00A0b\u3000c\uFEFFd\u0085e'],
  ['[\\s]+', 'g', 'x \u3000\u2029y'],
  ['[^\\s]+', 'g', 'x \u3000y'],
  ['[\\S]+', 'g', 'x \u00A0y'],
  ['\\v', 'g', '\u000B\f\n\r\u2028'],
  ['[\\v]', 'g', '\u000B\f'],

  // Decimal escapes without such a group: an octal escape or the digit itself.
  ['\\1', 'g', '\u0001'],
  ['\\1(a)', 'g', 'a'],
  ['(a)\\2', 'g', 'a\u0002'],
  ['\\8\\9', 'g', '89'],
  ['\\18', 'g', '\u00018'],
  ['(a)\\12', 'g', 'a\n'],
  ['(a)\\10', 'g', 'a\b'],
  ['\\400', 'g', ' 0'],
  ['\\377', 'g', '\u00FF'],
  ['\\0', 'g', '\u0000'],
  ['\\01', 'g', '\u0001'],
  ['\\08', 'g', '\u00008'],
  ['[\\1]', 'g', '\u00011'],
  ['[\\8]', 'g', '8'],
  ['(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)\\10', 'g', 'abcdefghijj'],
  ['(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)\\11', 'g', 'abcdefghij\t'],

  // The rest of the legacy syntax.
  ['\\c', 'g', '\\c'],
  ['\\cA\\cz', 'g', '\u0001\u001A'],
  ['\\c1', 'g', '\\c1'],
  ['[\\c1]', 'g', '\u0011'],
  ['[\\c_]', 'g', '\u001F'],
  ['[\\c]+', 'g', 'c\\'],
  ['a{', 'g', 'a{'],
  ['a{1,', 'g', 'a{1,'],
  ['a{,2}', 'g', 'a{,2}'],
  ['x{2}{3}', 'g', 'xx'],
  ['{1}', 'g', 'x'],
  ['{', 'g', '{'],
  ['}]', 'g', '}]'],
  ['a**', 'g', 'a'],
  ['a{2,1}', 'g', 'a'],
  ['\\u{3}', 'g', 'uuu'],
  ['\\x4g', 'g', 'x4g'],
  ['\\u004', 'g', 'u004'],
  ['\\k', 'g', 'k'],
  ['(?<n>a)\\k<n>', 'g', 'aa'],
  ['(?<n>a)\\k', 'g', 'ak'],
  ['(?<n>a)(?<n>b)', 'g', 'ab'],
  ['(?<n>a)\\k<m>', 'g', 'aa'],
  ['(?<=a)b', 'g', 'ab cb'],
  ['(?<!a)b', 'g', 'ab cb'],
  ['(?=a)*a', 'g', 'a'],
  ['^*', 'g', 'a'],
  ['\\b+', 'g', 'a'],
  ['(?<=a)+', 'g', 'a'],
  ['(?i)a', 'g', 'A'],
  ['(?#x)a', 'g', 'a'],
  ['a++', 'g', 'a'],
  ['(*UTF)a', 'g', 'a'],
  ['\\', 'g', '\\'],
  ['\\\\', 'g', '\\'],
  ['a)', 'g', 'a'],
  ['(a', 'g', 'a'],
  ['[a', 'g', 'a'],
  ['\\Q\\E\\p{L}\\h\\R\\N\\X\\G\\A\\z\\Z\\K', 'g', 'QEp{L}hRNXGAzZK'],
  ['[\\Q\\d\\p]+', 'g', 'Q5p\\'],
  ['\\-\\/\\]\\}', 'g', '-/]}'],
  ['[\\]\\\\]+', 'g', ']\\'],
  ['a{0,70000}', 'g', 'aaa'],

  // Plain matching, as a check that the rewriting keeps it.
  ['(\\d+(\\.\\d+)?)\\,(\\d+(\\.\\d+)?)\\,(\\w{4,5})\\|', 'gi', '0,0,true|12.5,0,FALSE|3,4,x|'],
  ['a+?', 'g', 'aaa'],
  ['a??b', 'g', 'ab b'],
  ['(a|ab)(c|bcd)(d*)', 'g', 'abcd'],
  ['(a*)+', 'g', 'b'],
  ['(a*?)+?b', 'g', 'aab'],
  ['(?=(a+))a*b\\1', 'g', 'baaabac'],
  ['(.*?)a(?!(a+)b\\2c)\\2(.*)', 'g', 'baaabaac'],
  ['\\b\\w+\\b', 'g', 'one, two\u00E9three'],
  ['\\B.', 'g', 'ab c'],
  ['[^a-c]+', 'g', 'abxyzcd'],
  ['[]a', 'g', 'a'],
  ['[]?', 'g', 'ab'],
  ['a[]?b', 'g', 'ab'],
  ['[^]', 'g', '\n'],
  ['a|b|', 'g', 'abc'],
  ['x*', 'g', '\uD83D\uDE00'],
  ['.', 'g', '\uD83D\uDE00'],
  ['\\uD800', 'g', 'a\uD800b'],
  ['a', '', 'baa'],
  ['(a)|(b)', 'g', 'ba'],
  ['\\$\\^\\.\\*\\+\\?\\(\\)\\[\\{\\|', 'g', '$^.*+?()[{|'],
  ['\\t\\n\\r\\f', 'g', '\t\n\r\f'],
  ['\\x41\\u0042\\x{43}', 'g', 'ABx{43}'],
];

// Random cases over the units and forms where the two engines could part: letters with
// case pairs (and the ones without an ASCII partner), line terminators, white space and
// every kind of escape. A fixed seed keeps the table stable. No lookbehind and no repeat of
// a group holding a capture, where the object's answers are known to differ (its header).
function randomCases(count) {
  let seed = 20261212;
  const next = n => ((seed = (Math.imul(seed, 1103515245) + 12345) & 0x7fffffff) >>> 16) % n;
  const pick = list => list[next(list.length)];
  const units = ['a', 'b', 'A', 'K', 'k', 's', 'S', '_', '0', '1', '-', ' ', '\n', '\r',
                 '\u00e9', '\u00c9', '\u03c3', '\u03a3', '\u03c2', '\u017f', '\u212a',
                 '\u0130', '\u00a0', '\u2028', '\u3000', '\ufeff', '\u0085'];
  const escapes = ['\\w', '\\W', '\\d', '\\D', '\\s', '\\S', '\\b', '\\B', '\\1', '\\2',
                   '\\8', '\\0', '\\12', '\\x41', '\\u00e9', '\\cA', '\\c', '\\k', '\\v',
                   '\\n', '\\-', '\\.', '\\]', '\\07', '\\400'];
  const unit = () => pick(units);
  const classAtom = () => [
    () => unit(),
    () => pick(['\\w', '\\W', '\\d', '\\s', '\\S', '\\b', '\\1', '\\cA', '\\c1', '\\c',
                '\\x41', '\\-', '\\]', '-', '^']),
    () => unit() + '-' + unit(),
    () => pick(['\\w', '\\d', '\\s']) + '-' + unit(),
  ][next(4)]();
  const captures = text => /\((?!\?)|\(\?</.test(text);
  function atom(depth) {
    const kind = next(12);
    if (kind < 4) return unit().replace(/^[.]$/, '\\.');
    if (kind < 6) return pick(escapes);
    if (kind < 8) {
      let text = '[' + (next(3) === 0 ? '^' : '');
      for (let i = next(4); i > 0; --i) text += classAtom();
      return text + ']';
    }
    if (kind < 9) return pick(['.', '^', '$']);
    if (depth < 2) return pick(['(', '(?:', '(?=', '(?!']) + alternatives(depth + 1) + ')';
    return unit();
  }
  function term(depth) {
    const text = atom(depth);
    if (next(3) !== 0 || /^[$^]$|^\\[bB]$/.test(text) || captures(text)) return text;
    return text + pick(['*', '+', '?', '{2}', '{1,}', '{0,2}', '*?', '+?', '??', '{1,2}?']);
  }
  function alternatives(depth) {
    const sequence = () => {
      let text = '';
      for (let i = next(4); i >= 0; --i) text += term(depth);
      return text;
    };
    let text = sequence();
    while (next(4) === 0) text += '|' + sequence();
    return text;
  }
  const made = [];
  while (made.length < count) {
    let subject = '';
    for (let i = next(10); i > 0; --i) subject += unit();
    const found = [alternatives(0), pick(['g', 'gi', 'gm', 'gim', 'i']), subject];
    // Mostly cases with an answer to compare: a refused pattern or no match says little.
    const answer = execute(...found);
    if ((answer !== '' && answer !== 'failed') || next(8) === 0) made.push(found);
  }
  return made;
}
function narrow(text) {
  let out = '';
  for (const c of text) {
    for (let i = 0; i < c.length; ++i) {
      const unit = c.charCodeAt(i);
      out += unit < 0x80 ? String.fromCharCode(unit)
                         : '\\u' + unit.toString(16).toUpperCase().padStart(4, '0');
    }
  }
  return out;
}

function execute(pattern, flags, subject) {
  let regexp;
  try {
    regexp = new RegExp(pattern, flags);
  } catch {
    return 'failed';
  }
  const parts = [];
  let match;
  while ((match = regexp.exec(subject)) !== null) {
    let text = narrow(match[0]) + '@' + match.index;
    if (match.length > 1)
      text += '[' + match.slice(1).map(g => (g === undefined ? '-' : narrow(g))).join(',') + ']';
    parts.push(text);
    if (!regexp.global) break;
    if (match[0].length === 0) regexp.lastIndex = match.index + 1;
  }
  return parts.join(' ');
}

// A C++ UTF-16 literal: printable ASCII as itself, any other unit as a hex escape that ends
// the literal piece, so no following character can join the escape.
function wide(text) {
  let out = 'u"';
  for (let i = 0; i < text.length; ++i) {
    const unit = text.charCodeAt(i);
    if (unit === 0x22 || unit === 0x5C || (unit === 0x3F && text[i - 1] === '?'))
      out += '\\' + text[i];  // "\?" keeps "??" from reading as a trigraph
    else if (unit >= 0x20 && unit < 0x7F) out += text[i];
    else out += '\\x' + unit.toString(16).toUpperCase() + '" u"';
  }
  return (out + '"').replace(/ u""$/, '');
}

// A C++ narrow literal of the helper's text (already ASCII): control units as octal escapes.
function ascii(text) {
  let out = '"';
  for (let i = 0; i < text.length; ++i) {
    const unit = text.charCodeAt(i);
    if (unit === 0x22 || unit === 0x5C || (unit === 0x3F && text[i - 1] === '?'))
      out += '\\' + text[i];
    else if (unit >= 0x20 && unit < 0x7F) out += text[i];
    else out += '\\' + unit.toString(8).padStart(3, '0');
  }
  return out + '"';
}

for (const [pattern, flags, subject] of [...cases, ...randomCases(150)]) {
  console.log(`      {__LINE__, ${wide(pattern)}sv, "${flags}", ${wide(subject)}sv,\n` +
              `       ${ascii(execute(pattern, flags, subject))}sv},`);
}
