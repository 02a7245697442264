#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Typesets the texts of bench/world/texts with real layout engines, for world-pages.sh.

  typeset.py truth TEXT OUT.txt
  typeset.py fodt  TEXT SETTING CJK-FAMILY SIZE LANGUAGE DIRECTION OUT.fodt
  typeset.py pango TEXT SETTING CJK-FAMILY SIZE LANGUAGE DIRECTION OUT-PREFIX

The texts' markup, one paragraph a line: "# " a heading (set bold), "* " an item of a list
(its number or mark is part of the text), "> " a quotation set apart, a line wholly in
backquotes a line of code, `...` code within a paragraph (a monospaced Latin font); the
backquotes and the markers are not part of the true text. DIRECTION is horizontal or vertical;
LANGUAGE zh-CN or zh-TW. A LibreOffice document is written as Flat ODT for
`soffice --convert-to pdf`; Pango pages are set by pango-view, one PDF a page
(OUT-PREFIX-01.pdf, ...).
"""

import os
import re
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape

# The layout settings. Each names its engine; world-pages.sh chooses which are tuned on and
# which are held out.
SETTINGS = {
    # LibreOffice Writer, a Western serif for the Latin runs, single spacing, A4, no added
    # space between Asian and Western text, punctuation at full width.
    "lo-a": dict(engine="libreoffice", latin="Liberation Serif", mono="Liberation Mono",
                 line_height="100%", autospace="none", compress=0, hanging=False,
                 page=("21cm", "29.7cm"), margin="2.5cm", head_scale=1.35),
    # Writer again, otherwise set: a sans for the Latin runs, 130 % line height, B5, space
    # between Asian and Western text, punctuation compressed, hanging punctuation.
    "lo-b": dict(engine="libreoffice", latin="DejaVu Sans", mono="DejaVu Sans Mono",
                 line_height="130%", autospace="ideograph-alpha", compress=1, hanging=True,
                 page=("17.6cm", "25cm"), margin="2cm", head_scale=1.15),
    # pango-view: the Latin from the CJK font itself, justified, Latin turned sideways in
    # columns (the natural gravity).
    "pango-a": dict(engine="pango", latin=None, mono="DejaVu Sans Mono", line_spacing=None,
                    width=430, across=640, gravity_hint="natural", head_scale=1.3),
    # pango-view with a Latin font first in the font list (the CJK font fills in what it
    # lacks, as on a web page), wider line spacing, narrower lines, upright Latin in columns.
    "pango-b": dict(engine="pango", latin="FreeSerif", mono="FreeMono", line_spacing=1.4,
                    width=360, across=520, gravity_hint="strong", head_scale=1.15),
}


def parse(path):
    """Paragraphs as (kind, runs); a run is (text, is_code)."""
    paragraphs = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line.strip():
                continue
            kind = "body"
            for prefix, name in (("# ", "head"), ("* ", "list"), ("> ", "quote")):
                if line.startswith(prefix):
                    kind, line = name, line[len(prefix):]
            if len(line) > 2 and line.startswith("`") and line.endswith("`") and line.count("`") == 2:
                paragraphs.append(("code", [(line[1:-1], True)]))
                continue
            parts = line.split("`")
            if len(parts) % 2 == 0:
                sys.exit("typeset.py: %s: unmatched backquote in: %s" % (path, line))
            runs = [(p, i % 2 == 1) for i, p in enumerate(parts) if p]
            paragraphs.append((kind, runs))
    return paragraphs


def plain(runs):
    return "".join(t for t, _ in runs)


def truth(paragraphs):
    return "\n".join(plain(r) for _, r in paragraphs) + "\n"


# ---------------------------------------------------------------- LibreOffice

def fodt(paragraphs, s, cjk, size, language, vertical):
    country = language.split("-")[1]
    head = "%.1fpt" % (size * s["head_scale"])
    sz = "%gpt" % size
    fonts = "".join('<style:font-face style:name="%s" svg:font-family="\'%s\'"/>\n' % (n, escape(f))
                    for n, f in (("CJK", cjk), ("Latin", s["latin"]), ("Mono", s["mono"])))
    hanging = ' style:punctuation-wrap="hanging"' if s["hanging"] else ' style:punctuation-wrap="simple"'
    common = ('fo:line-height="%s" style:text-autospace="%s" style:line-break="strict"%s'
              % (s["line_height"], s["autospace"], hanging))
    mode = ' style:writing-mode="tb-rl"' if vertical else ' style:writing-mode="lr-tb"'
    out = ['<?xml version="1.0" encoding="UTF-8"?>\n'
           '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
           'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
           'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
           'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
           'xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" '
           'xmlns:config="urn:oasis:names:tc:opendocument:xmlns:config:1.0" '
           'office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">\n',
           '<office:settings><config:config-item-set config:name="ooo:configuration-settings">'
           '<config:config-item config:name="CharacterCompressionType" config:type="short">%d'
           '</config:config-item></config:config-item-set></office:settings>\n' % s["compress"],
           '<office:font-face-decls>\n', fonts, '</office:font-face-decls>\n<office:styles>\n',
           '<style:default-style style:family="paragraph"><style:paragraph-properties %s/>'
           '<style:text-properties style:font-name="Latin" fo:font-size="%s" fo:language="en" fo:country="US" '
           'style:font-name-asian="CJK" style:font-size-asian="%s" style:language-asian="zh" '
           'style:country-asian="%s" fo:hyphenate="false"/></style:default-style>\n' % (common, sz, sz, country),
           '<style:style style:name="Body" style:family="paragraph"><style:paragraph-properties '
           'fo:text-align="justify" fo:text-indent="%.1fpt"/></style:style>\n' % (2 * size),
           '<style:style style:name="Head" style:family="paragraph"><style:paragraph-properties '
           'fo:margin-top="%.1fpt" fo:margin-bottom="%.1fpt" fo:keep-with-next="always"/>'
           '<style:text-properties fo:font-size="%s" fo:font-weight="bold" style:font-size-asian="%s" '
           'style:font-weight-asian="bold"/></style:style>\n' % (size, size / 2, head, head),
           '<style:style style:name="List" style:family="paragraph"><style:paragraph-properties '
           'fo:text-align="justify" fo:margin-left="%.1fpt" fo:text-indent="-%.1fpt"/></style:style>\n'
           % (3 * size, 1.5 * size),
           '<style:style style:name="Quote" style:family="paragraph"><style:paragraph-properties '
           'fo:text-align="justify" fo:margin-left="%.1fpt" fo:margin-right="%.1fpt" fo:margin-top="%.1fpt" '
           'fo:margin-bottom="%.1fpt"/></style:style>\n' % (2 * size, 2 * size, size / 2, size / 2),
           '<style:style style:name="Code" style:family="paragraph"><style:paragraph-properties '
           'fo:text-align="start" fo:margin-left="%.1fpt"/><style:text-properties style:font-name="Mono" '
           'fo:font-size="%.1fpt"/></style:style>\n' % (2 * size, size * 0.9),
           '<style:style style:name="Inline" style:family="text"><style:text-properties '
           'style:font-name="Mono"/></style:style>\n',
           '</office:styles>\n<office:automatic-styles><style:page-layout style:name="Page">'
           '<style:page-layout-properties fo:page-width="%s" fo:page-height="%s" fo:margin-top="%s" '
           'fo:margin-bottom="%s" fo:margin-left="%s" fo:margin-right="%s"%s/></style:page-layout>'
           '</office:automatic-styles>\n' % (s["page"] + (s["margin"],) * 4 + (mode,)),
           '<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="Page"/>'
           '</office:master-styles>\n<office:body><office:text>\n']
    styles = {"body": "Body", "head": "Head", "list": "List", "quote": "Quote", "code": "Code"}
    for kind, runs in paragraphs:
        body = "".join('<text:span text:style-name="Inline">%s</text:span>' % escape(t)
                       if code and kind != "code" else escape(t) for t, code in runs)
        # Runs of spaces are kept as the text has them.
        body = re.sub("  +", lambda m: ' <text:s text:c="%d"/>' % (len(m.group(0)) - 1), body)
        out.append('<text:p text:style-name="%s">%s</text:p>\n' % (styles[kind], body))
    out.append("</office:text></office:body></office:document>\n")
    return "".join(out)


# ---------------------------------------------------------------- Pango

INDENT = "\u3000\u3000"  # a paragraph's first line indented in the text, as plain Chinese text does


def pango_runs(kind, runs):
    """A paragraph as runs of (text, style): None, "code" or "head"."""
    if kind == "head":
        return [(plain(runs), "head")]
    if kind == "code":
        return [(plain(runs), "code")]
    lead = [(INDENT, None)] if kind in ("body", "quote") else []
    return lead + [(t, "code" if c else None) for t, c in runs]


def markup(runs, s, size):
    out = []
    for text, style in runs:
        t = escape(text)
        if style == "head":
            out.append('<span weight="bold" size="%d">%s</span>' % (round(size * s["head_scale"] * 1024), t))
        elif style == "code":
            out.append('<span font_family="%s">%s</span>' % (escape(s["mono"]), t))
        else:
            out.append(t)
    # No hyphen is added where a word is broken (a path, an option): the true text has none.
    return '<span insert_hyphens="false">%s</span>' % "".join(out)


def pages(paragraphs, s, size):
    """Paragraphs grouped into pages, by an estimate of the lines each takes."""
    per_page = s["across"] / (size * (s["line_spacing"] or 1.2) * 1.2)
    chunks, chunk, lines = [], [], 0.0
    for kind, runs in paragraphs:
        text = plain(runs)
        ems = sum(0.55 if ord(c) < 0x80 else 1.0 for c in text) + (2 if kind in ("body", "quote") else 0)
        scale = s["head_scale"] if kind == "head" else 1.0
        n = max(1, -(-ems * size * scale // s["width"])) * scale + (0.5 if kind == "head" else 0)
        if chunk and lines + n > per_page:
            chunks.append(chunk)
            chunk, lines = [], 0.0
        chunk.append(pango_runs(kind, runs))
        lines += n
    if chunk:
        chunks.append(chunk)
    return chunks


def pango_page(page, s, cjk, size, language, vertical, out_pdf):
    runs = [r + [("\n", None)] for r in page]
    runs = [x for r in runs for x in r][:-1]
    families = ", ".join(f for f in (s["latin"], cjk) if f)
    args = ["pango-view", "-q", "--markup", "--font=%s %g" % (families, size), "--width=%d" % s["width"],
            "--justify", "--wrap=word-char", "--language=%s" % language.replace("-", "_"), "--margin=24",
            "--output=%s" % out_pdf]
    if s["line_spacing"]:
        args.append("--line-spacing=%g" % s["line_spacing"])
    if vertical:
        # Glyphs turned for columns (east gravity) and the layout turned upright: the lines
        # become columns read from the right.
        args += ["--gravity=east", "--gravity-hint=%s" % s["gravity_hint"], "--rotate=-90"]
    with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".txt", delete=False) as f:
        f.write(markup(runs, s, size))
    try:
        subprocess.run(args + [f.name], check=True)
    finally:
        os.unlink(f.name)


def main(argv):
    if len(argv) == 4 and argv[1] == "truth":
        with open(argv[3], "w", encoding="utf-8") as f:
            f.write(truth(parse(argv[2])))
        return 0
    if len(argv) != 9 or argv[1] not in ("fodt", "pango") or argv[3] not in SETTINGS or \
            argv[7] not in ("horizontal", "vertical"):
        sys.exit(__doc__)
    _, what, path, name, cjk, size, language, direction, out = argv
    s, size, vertical = SETTINGS[name], float(size), direction == "vertical"
    paragraphs = parse(path)
    if what == "fodt":
        if s["engine"] != "libreoffice":
            sys.exit("typeset.py: %s is no LibreOffice setting" % name)
        with open(out, "w", encoding="utf-8") as f:
            f.write(fodt(paragraphs, s, cjk, size, language, vertical))
        return 0
    if s["engine"] != "pango":
        sys.exit("typeset.py: %s is no Pango setting" % name)
    for k, page in enumerate(pages(paragraphs, s, size)):
        pango_page(page, s, cjk, size, language, vertical, "%s-%02d.pdf" % (out, k + 1))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
