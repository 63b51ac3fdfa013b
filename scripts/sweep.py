#!/usr/bin/env python3
"""Makes a book of every manuscript kind under every layout, image handling
and cover, and checks each: tavu-cli's exit status, epubcheck (0 errors, 0
warnings), that every src, href and xlink:href resolves to an entry of the
book or is an outside address, and that every word of the manuscript is in
the book. Prints one line for each book that fails and a summary; exits 1
when any failed.

    python3 scripts/sweep.py [BUILD_DIR | TAVU_CLI] [--jobs N] [--keep FOLDER]

Uses BUILD_DIR/bin/tavu-cli (default build/), or the tavu-cli named, and
Debian's epubcheck jar.
"""
import argparse
import concurrent.futures
import html
import itertools
import json
import os
import posixpath
import re
import shutil
import subprocess
import sys
import tempfile
import urllib.parse
import zipfile
from xml.etree import ElementTree

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

TEXT = """# 第一章　雨の街

　その朝、東京《とうきょう》は静かな雨に包まれていた。
　駅前の｜時計台《とけいだい》は^12^時を指していた。

![駅の挿絵](illustration.png)

## 手紙

　封筒には古い切手が貼ってあった。
"""

MARKDOWN = """# 第二章　記録

彼女は手紙の内容を、小さな表にまとめた。

| 日付 | 出来事 |
|------|--------|
| 四月一日 | 手紙が届く |

![雨の駅](illustration.png)

詳しいことは[説明](https://example.com/tavu)を読んでほしい。
"""

XLINK = "{http://www.w3.org/1999/xlink}href"

# The content types a project file stores for its rows.
ROW_TYPES = {"word": 1, "text": 2, "png": 3, "jpeg": 3, "pdf": 6, "markdown": 7}


def make_manuscripts(folder):
    subprocess.run([sys.executable, os.path.join(ROOT, "examples/sample/make_assets.py"), folder],
                   check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(folder, "story.txt"), "w", encoding="utf-8") as f:
        f.write(TEXT)
    with open(os.path.join(folder, "story.md"), "w", encoding="utf-8") as f:
        f.write(MARKDOWN)
    # A JPEG beside the PNGs, made from the illustration by ImageMagick when it is there.
    jpeg = os.path.join(folder, "photo.jpg")
    if shutil.which("convert"):
        subprocess.run(["convert", os.path.join(folder, "illustration.png"), jpeg], check=True)
    return {
        "text": "story.txt",
        "markdown": "story.md",
        "word": "chapter3.docx",
        "png": "illustration.png",
        "jpeg": "photo.jpg" if os.path.exists(jpeg) else None,
        "pdf": "leaflet.pdf",
    }


def words_of_text(text):
    # The mark-up characters of the plain-text and Markdown forms are no words.
    text = re.sub(r"!\[[^\]]*\]\([^)]*\)", lambda m: " " + m.group(0)[2:m.group(0).index("]")] + " ", text)
    text = re.sub(r"\]\([^)]*\)", " ", text)
    return set(w for w in re.split(r"[\s#|｜《》\[\]()!^+*\-、。「」『』：:　]+", text) if len(w) >= 2)


def words_of_docx(path):
    with zipfile.ZipFile(path) as z:
        xml = z.read("word/document.xml").decode("utf-8")
    words = set()
    texts = r"<w:t(?: [^>]*)?>([^<]*)</w:t>"
    for paragraph in re.findall(r"<w:p[ >].*?</w:p>", xml, re.S):
        # A ruby's reading comes before its base in the file, after it in the
        # book: the base, its reading and the text around them are words apart.
        readings = re.findall(r"<w:rt>.*?</w:rt>", paragraph, re.S)
        paragraph = re.sub(r"<w:rt>.*?</w:rt>", "\n", paragraph, flags=re.S)
        paragraph = re.sub(r"</?w:ruby>", "\n", paragraph)
        pieces = [paragraph] + readings
        for piece in pieces:
            text = "".join(html.unescape(t) if t else "\n" for t, _ in re.findall(texts + r"|(\n)", piece))
            words |= set(w for w in re.split(r"[\s、。「」『』：:　]+", text) if len(w) >= 2)
    return words


def book_text(z):
    parts = []
    for name in z.namelist():
        if name.endswith(".xhtml") and not name.endswith("navigation-documents.xhtml"):
            data = z.read(name).decode("utf-8")
            data = re.sub(r"<(?:img|image)[^>]*\balt=\"([^\"]*)\"[^>]*>", r" \1 ", data)
            data = re.sub(r"</?(?:ruby|rt)\b[^>]*>", " ", data)
            parts.append(html.unescape(re.sub(r"<[^>]+>", "", data)))
    return "".join(parts)


def dangling_references(z):
    names = set(z.namelist())
    problems = []
    for name in sorted(names):
        if not (name.endswith(".xhtml") or name.endswith(".opf")):
            continue
        try:
            tree = ElementTree.fromstring(z.read(name))
        except ElementTree.ParseError as e:
            problems.append("%s does not parse: %s" % (name, e))
            continue
        folder = posixpath.dirname(name)
        for element in tree.iter():
            for key in ("src", "href", XLINK):
                target = element.get(key)
                if not target or target.startswith("#"):
                    continue
                if urllib.parse.urlparse(target).scheme:
                    continue
                path = urllib.parse.unquote(target.split("#", 1)[0])
                resolved = posixpath.normpath(posixpath.join(folder, path))
                if resolved not in names:
                    problems.append("%s refers to %s, which the book does not hold" % (name, target))
    return problems


def run_case(case, manuscripts, source, tavu_cli, books):
    kind, layout, handling, cover, road = case
    name = "%s-%s-%s-%s-%s" % case
    work = tempfile.mkdtemp(prefix="sweep-")
    try:
        for f in os.listdir(source):
            os.symlink(os.path.join(source, f), os.path.join(work, f))
        book = os.path.join(work, "book.epub")
        manuscript = manuscripts[kind]
        info = ["--title", "題名", "--creator1", "著者", "--publisher", "出版社", "--language", "ja"]
        spec = ["--page-direction", "right", "--char-direction", "vertical", "--book-layout", layout]
        if road == "options":
            args = info + spec + ["--image-handling", handling, "--output", book]
            if cover != "none":
                args += ["--cover", {"png": "cover.png", "pdf": "leaflet.pdf"}[cover]]
            args += ["TOC", manuscript, "BLANK"]
        else:
            handling_number = {"none": 0, "fix": 1, "scroll": 2}[handling]
            rows = [{"path": "TOC", "type": 4},
                    {"path": manuscript, "type": ROW_TYPES[kind], "imageHandling": handling_number},
                    {"path": "BLANK", "type": 0}]
            project = {"info.title": "題名", "info.creator1": "著者", "info.publisher": "出版社",
                       "info.language": "ja", "spec.pageProgressionDirection": "right",
                       "spec.textFlowDirection": "vertical", "spec.layout": layout, "contents": rows}
            with open(os.path.join(work, "book.tavu"), "w", encoding="utf-8") as f:
                json.dump(project, f, ensure_ascii=False)
            args = ["--tavu-file", os.path.join(work, "book.tavu"), "--output", book]
            if cover != "none":
                args += ["--cover", {"png": "cover.png", "pdf": "leaflet.pdf"}[cover]]
        r = subprocess.run([tavu_cli] + args, cwd=work, capture_output=True, text=True,
                           env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        problems = []
        if r.returncode != 0:
            last = (r.stderr.strip().splitlines() or [""])[-1]
            problems.append("exit %d: %s" % (r.returncode, last))
        if not os.path.exists(book):
            return name, problems or ["no book"]
        kept = os.path.join(books, name + ".epub")
        shutil.copy(book, kept)
        with zipfile.ZipFile(book) as z:
            problems += dangling_references(z)
            text = book_text(z)
        path = os.path.join(source, manuscript)
        if kind == "word":
            expected = words_of_docx(path)
        elif kind in ("text", "markdown"):
            with open(path, encoding="utf-8") as f:
                expected = words_of_text(f.read())
        else:
            expected = set()
        missing = sorted(w for w in expected if w not in text)
        if missing:
            problems.append("words lost: " + " ".join(missing[:8]))
        return name, problems
    finally:
        shutil.rmtree(work, ignore_errors=True)


def epubcheck_all(jar, paths, scratch):
    """Checks every book in one JVM (the tests' batch checker), so epubcheck
    builds its schemas once; returns each book's errors and warnings."""
    classes = os.path.join(scratch, "classes")
    os.makedirs(classes)
    subprocess.run(["javac", "-cp", jar, "-d", classes, os.path.join(ROOT, "tests/common/EpubcheckBatch.java")],
                   check=True)
    present = [p for p in paths if os.path.exists(p)]
    r = subprocess.run(["java", "-cp", classes + os.pathsep + jar, "EpubcheckBatch"],
                       input="\n".join(present) + "\n", capture_output=True, text=True)
    found = {}
    blocks = r.stdout.split("--- epubcheck batch end ")
    for path, block in zip(present, blocks):
        lines = [l for l in block.splitlines() if l.startswith(("ERROR", "WARNING", "FATAL"))]
        found[path] = ["epubcheck " + l.replace(os.path.dirname(path) + "/", "") for l in lines]
    if len(blocks) < len(present) + 1:
        for path in present[len(blocks) - 1:]:
            found[path] = ["epubcheck did not check it"]
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
    parser.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) // 2))
    parser.add_argument("--keep", help="copy every failing book into this folder")
    args = parser.parse_args()
    tavu_cli = os.path.abspath(args.build)
    if os.path.isdir(tavu_cli):
        tavu_cli = os.path.join(tavu_cli, "bin", "tavu-cli")
    jar = subprocess.run("dpkg -L epubcheck | grep 'epubcheck\\.jar$' | head -n 1", shell=True,
                         capture_output=True, text=True).stdout.strip()
    if not os.access(tavu_cli, os.X_OK) or not jar:
        sys.exit("needs %s and the epubcheck jar" % tavu_cli)
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    source = tempfile.mkdtemp(prefix="sweep-source-")
    try:
        manuscripts = make_manuscripts(source)
        kinds = [k for k, v in manuscripts.items() if v]
        cases = list(itertools.product(kinds, ["reflowable", "prepaginated"], ["none", "fix", "scroll"],
                                       ["none", "png", "pdf"], ["options", "project"]))
        books = os.path.join(source, "books")
        os.makedirs(books)
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            futures = [pool.submit(run_case, c, manuscripts, source, tavu_cli, books) for c in cases]
            results = [f.result() for f in futures]
        checked = epubcheck_all(jar, [os.path.join(books, name + ".epub") for name, _ in results], source)
        failed = 0
        for name, problems in results:
            problems = problems + checked.get(os.path.join(books, name + ".epub"), [])
            if problems:
                failed += 1
                print("FAIL %s" % name)
                for p in problems:
                    print("    " + p)
                if args.keep and os.path.exists(os.path.join(books, name + ".epub")):
                    shutil.copy(os.path.join(books, name + ".epub"), args.keep)
        print("%d of %d books clean" % (len(cases) - failed, len(cases)))
        sys.exit(1 if failed else 0)
    finally:
        shutil.rmtree(source, ignore_errors=True)


if __name__ == "__main__":
    main()
