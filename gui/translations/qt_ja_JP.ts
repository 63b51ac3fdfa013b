<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>AboutDialog</name>
    <message>
        <source>Version:%1</source>
        <translation>バージョン:%1</translation>
    </message>
    <message>
        <source>Built with Qt %1 (%2-bit)</source>
        <translation>Qt %1 (%2 ビット) で作成</translation>
    </message>
</context>
<context>
    <name>BookInfoView</name>
    <message>
        <source>Book Information</source>
        <translation>書籍情報</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>タイトル</translation>
    </message>
    <message>
        <source>Required</source>
        <translation>必須</translation>
    </message>
    <message>
        <source>Title (reading)</source>
        <translation>タイトル（読み）</translation>
    </message>
    <message>
        <source>Author 1</source>
        <translation>著者 1</translation>
    </message>
    <message>
        <source>Author 1 (reading)</source>
        <translation>著者 1（読み）</translation>
    </message>
    <message>
        <source>Author 2</source>
        <translation>著者 2</translation>
    </message>
    <message>
        <source>Author 2 (reading)</source>
        <translation>著者 2（読み）</translation>
    </message>
    <message>
        <source>Publisher</source>
        <translation>出版社</translation>
    </message>
    <message>
        <source>Publisher (reading)</source>
        <translation>出版社（読み）</translation>
    </message>
    <message>
        <source>Code (ISBN, etc.)</source>
        <translation>コード（ISBN など）</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
</context>
<context>
    <name>BookInputs</name>
    <message>
        <source>EPUB file path is one of the source files : %1</source>
        <translation>EPUB ファイルのパスが元ファイルの一つと同じです : %1</translation>
    </message>
</context>
<context>
    <name>BookResource</name>
    <message>
        <source>%1 in %2, line %3</source>
        <translation>%2 の %3 行目の %1</translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation>%2 の %1</translation>
    </message>
    <message>
        <source>a header of the wrong length</source>
        <translation>ヘッダーの長さが正しくありません</translation>
    </message>
    <message>
        <source>no valid size</source>
        <translation>有効なサイズがありません</translation>
    </message>
    <message>
        <source>a header of no valid kind</source>
        <translation>ヘッダーの種類が正しくありません</translation>
    </message>
    <message>
        <source>a side longer than a million pixels</source>
        <translation>一辺が 100 万ピクセルを超えています</translation>
    </message>
    <message>
        <source>a palette given twice</source>
        <translation>パレットが二つあります</translation>
    </message>
    <message>
        <source>a palette of no valid length</source>
        <translation>パレットの長さが正しくありません</translation>
    </message>
    <message>
        <source>an empty palette</source>
        <translation>パレットが空です</translation>
    </message>
    <message>
        <source>no PNG signature</source>
        <translation>PNG の署名がありません</translation>
    </message>
    <message>
        <source>cut off</source>
        <translation>途中で切れています</translation>
    </message>
    <message>
        <source>a chunk longer than PNG allows</source>
        <translation>PNG で許されない長さのチャンクがあります</translation>
    </message>
    <message>
        <source>a chunk of no valid type</source>
        <translation>不正な種類のチャンクがあります</translation>
    </message>
    <message>
        <source>a chunk with a wrong CRC</source>
        <translation>CRC が正しくないチャンクがあります</translation>
    </message>
    <message>
        <source>a damaged %1 chunk</source>
        <translation>壊れた %1 チャンクがあります</translation>
    </message>
    <message>
        <source>no header first</source>
        <translation>先頭にヘッダーがありません</translation>
    </message>
    <message>
        <source>a critical chunk of no known kind</source>
        <translation>未知の必須チャンクがあります</translation>
    </message>
    <message>
        <source>no palette</source>
        <translation>パレットがありません</translation>
    </message>
    <message>
        <source>no image data</source>
        <translation>画像データがありません</translation>
    </message>
    <message>
        <source>less image data than the header promises</source>
        <translation>画像データがヘッダーの示す量より少なくなっています</translation>
    </message>
    <message>
        <source>a row of no known filter</source>
        <translation>未知のフィルターの行があります</translation>
    </message>
    <message>
        <source>data after the end of its image data</source>
        <translation>画像データの終わりの後にデータがあります</translation>
    </message>
    <message>
        <source>image data that does not inflate</source>
        <translation>画像データを展開できません</translation>
    </message>
    <message>
        <source>more image data than the header promises</source>
        <translation>画像データがヘッダーの示す量より多くなっています</translation>
    </message>
    <message>
        <source>no memory to inflate</source>
        <translation>展開するためのメモリがありません</translation>
    </message>
    <message>
        <source>decoding it would hold more than %1 MiB</source>
        <translation>読み込みに %1 MiB を超えるメモリが必要です</translation>
    </message>
    <message>
        <source>image data split apart</source>
        <translation>画像データが分断されています</translation>
    </message>
    <message>
        <source>no file there</source>
        <translation>ファイルがありません</translation>
    </message>
    <message>
        <source>neither a JPEG nor a PNG picture</source>
        <translation>JPEG でも PNG でもありません</translation>
    </message>
    <message>
        <source>a %1 picture, and only JPEG and PNG pictures are carried</source>
        <translation>%1 画像です。収録できるのは JPEG と PNG の画像だけです</translation>
    </message>
    <message>
        <source>the JPEG decoder cannot read it</source>
        <translation>JPEG デコーダーが読み込めません</translation>
    </message>
    <message>
        <source>the JPEG decoder cannot read it: %1</source>
        <translation>JPEG デコーダーが読み込めません: %1</translation>
    </message>
    <message>
        <source>its decoder says: %1</source>
        <translation>デコーダーの報告: %1</translation>
    </message>
    <message>
        <source>%1 bytes of coded data, too few to fill its %2x%3 pixels</source>
        <translation>符号化データが %1 バイトしかなく、%2x%3 ピクセルを満たせません</translation>
    </message>
    <message>
        <source>colour profile segments that do not make one profile, which EPUB checkers refuse; save the picture again to mend it</source>
        <translation>カラープロファイルのセグメントが一つのプロファイルになっておらず、EPUB チェッカーが拒否します。画像を保存し直して直してください</translation>
    </message>
    <message>
        <source>a damaged PNG signature</source>
        <translation>PNG の署名が壊れています</translation>
    </message>
    <message>
        <source>cut off, and what is left cannot be decoded</source>
        <translation>途中で切れていて、残りも読み込めません</translation>
    </message>
    <message>
        <source>stray bytes between its segments</source>
        <translation>セグメントの間に余分なバイトがあります</translation>
    </message>
    <message>
        <source>cut off before its end</source>
        <translation>終わりの前で切れています</translation>
    </message>
    <message>
        <source>cut off before its end, and too large to decode in the check: decoding it would hold %1 MiB</source>
        <translation>終端の前で途切れており、検査で読み込むには大きすぎます（読み込みに %1 MiB が必要）</translation>
    </message>
    <message>
        <source>decoding it would hold %1 MiB, more than the %2 MiB the check may; only its segments and its end were checked</source>
        <translation>読み込みに %1 MiB が必要で、検査に使える %2 MiB を超えるため、セグメントと終端のみを検査しました</translation>
    </message>
    <message>
        <source>Image file too large for a book: %1</source>
        <translation>本に収録するには大きすぎる画像ファイルです: %1</translation>
    </message>
</context>
<context>
    <name>BookSpecView</name>
    <message>
        <source>Book Spec</source>
        <translation>書籍の仕様</translation>
    </message>
    <message>
        <source>Bind side</source>
        <translation>綴じ方向</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>右綴じ</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>左綴じ</translation>
    </message>
    <message>
        <source>Text flow direction</source>
        <translation>文字の方向</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自動</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>縦書き</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>横書き</translation>
    </message>
    <message>
        <source>Force vertical.</source>
        <translation>常に縦書き。</translation>
    </message>
    <message>
        <source>Force horizontal.</source>
        <translation>常に横書き。</translation>
    </message>
    <message>
        <source>Book Layout</source>
        <translation>レイアウト</translation>
    </message>
    <message>
        <source>Reflowable</source>
        <translation>リフロー</translation>
    </message>
    <message>
        <source>Pre-paginated</source>
        <translation>固定レイアウト</translation>
    </message>
    <message>
        <source>Allow Spread</source>
        <translation>見開きを許可</translation>
    </message>
    <message>
        <source>Writing Mode</source>
        <translation>書字方向</translation>
    </message>
    <message>
        <source>Mostly for vertical text,
such as Japanese manga and novels.</source>
        <translation>主に縦書きの本で使います。
日本の漫画や小説など。</translation>
    </message>
    <message>
        <source>Mostly for horizontal text,
such as English comics and novels.</source>
        <translation>主に横書きの本で使います。
英語のコミックや小説など。</translation>
    </message>
    <message>
        <source>Word documents (*.docx) follow their own format;
other files follow the bind side.</source>
        <translation>Word 文書 (*.docx) は文書の書式に従います。
それ以外は綴じ方向に従います。</translation>
    </message>
    <message>
        <source>For books that are mostly text,
such as novels.</source>
        <translation>主に文章の本で使います。
小説など。</translation>
    </message>
    <message>
        <source>For books that are mostly pictures,
such as manga.</source>
        <translation>主に画像の本で使います。
漫画など。</translation>
    </message>
    <message>
        <source>The way a zoomed page moves.
Mostly for Japanese manga.
(Kindle only)</source>
        <translation>拡大したページの移動方向です。
主に日本の漫画で使います。
（Kindle のみ）</translation>
    </message>
    <message>
        <source>The way a zoomed page moves.
Mostly for comics.
(Kindle only)</source>
        <translation>拡大したページの移動方向です。
主にコミックで使います。
（Kindle のみ）</translation>
    </message>
    <message>
        <source>The way a zoomed page moves.
Mostly for four-panel manga.
(Kindle only)</source>
        <translation>拡大したページの移動方向です。
主に四コマ漫画で使います。
（Kindle のみ）</translation>
    </message>
    <message>
        <source>The way a zoomed page moves.
(Kindle only)</source>
        <translation>拡大したページの移動方向です。
（Kindle のみ）</translation>
    </message>
</context>
<context>
    <name>BusyDialog</name>
    <message>
        <source>Save report file</source>
        <translation>レポートファイルを保存</translation>
    </message>
    <message>
        <source>Text file (*.txt)</source>
        <translation>テキストファイル (*.txt)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>すべてのファイル (*)</translation>
    </message>
    <message>
        <source>The details were saved.</source>
        <translation>詳細を保存しました。</translation>
    </message>
    <message>
        <source>Show details</source>
        <translation>詳細を表示</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>詳細</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>コピー</translation>
    </message>
    <message>
        <source>Copied to clipboard</source>
        <translation>クリップボードにコピーしました</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>隠す</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>The details could not be saved.</source>
        <translation>詳細を保存できませんでした。</translation>
    </message>
</context>
<context>
    <name>DetailSettingsView</name>
    <message>
        <source>General</source>
        <translation>全般</translation>
    </message>
    <message>
        <source>Convert spaces to en spaces (U+2002)</source>
        <translation>半角スペースを半角幅の空白（U+2002）に変換</translation>
    </message>
    <message>
        <source>Keep links to web pages</source>
        <translation>Web ページへのリンクを残す</translation>
    </message>
    <message>
        <source>Make footnotes for each file</source>
        <translation>ファイルごとに脚注を作る</translation>
    </message>
    <message>
        <source>Book&apos;s own style sheet</source>
        <translation>書籍独自のスタイルシート</translation>
    </message>
    <message>
        <source>Use the book&apos;s own style sheet (CSS)</source>
        <translation>書籍独自のスタイルシート（CSS）を使う</translation>
    </message>
    <message>
        <source>Text File</source>
        <translation>テキストファイル</translation>
    </message>
    <message>
        <source>Shorten blank lines (one alone is removed, more become one)</source>
        <translation>空行を詰める（1 行の空行は削除、2 行以上は 1 行に）</translation>
    </message>
    <message>
        <source>Headings: the first line of each file</source>
        <translation>見出し：ファイルの 1 行目</translation>
    </message>
    <message>
        <source>Headings: lines that begin with #</source>
        <translation>見出し：行頭が # の行</translation>
    </message>
    <message>
        <source>Paragraph alignment: !R at the beginning of a line</source>
        <translation>段落の揃え：行頭の !R</translation>
    </message>
    <message>
        <source>Paragraph indents: a line of !Im,n alone</source>
        <translation>段落の字下げ：!Im,n だけの行</translation>
    </message>
    <message>
        <source>Borders: a line of !BD,TBLRH alone</source>
        <translation>罫線：!BD,TBLRH だけの行</translation>
    </message>
    <message>
        <source>Ruby: |base《reading》</source>
        <translation>ルビ：|親文字《ルビ》</translation>
    </message>
    <message>
        <source>Ruby: |base(reading)</source>
        <translation>ルビ：|親文字(ルビ)</translation>
    </message>
    <message>
        <source>Italic: *text*</source>
        <translation>斜体：*文字*</translation>
    </message>
    <message>
        <source>Bold: **text**</source>
        <translation>太字：**文字**</translation>
    </message>
    <message>
        <source>Links and pictures: [text](URL), ![note](file path)</source>
        <translation>リンクと画像：[テキスト](URL)、![メモ](ファイルのパス)</translation>
    </message>
    <message>
        <source>Page breaks: a line of !PB alone</source>
        <translation>改ページ：!PB だけの行</translation>
    </message>
    <message>
        <source>Horizontal rules: a line of !HR alone</source>
        <translation>区切り線：!HR だけの行</translation>
    </message>
    <message>
        <source>Markdown</source>
        <translation>Markdown</translation>
    </message>
    <message>
        <source>A new page before each level 1 heading (top level only)</source>
        <translation>見出しレベル 1 の前で改ページ（最上位のみ）</translation>
    </message>
    <message>
        <source>Keep line breaks within a paragraph</source>
        <translation>段落内の改行をそのまま残す</translation>
    </message>
    <message>
        <source>Ruby: {base|reading}</source>
        <translation>ルビ：{親文字|ルビ}</translation>
    </message>
    <message>
        <source>The formats are explained on the web: &lt;a href=&apos;%1&apos;&gt;%1&lt;/a&gt;</source>
        <translation>書式の説明は Web にあります：&lt;a href=&apos;%1&apos;&gt;%1&lt;/a&gt;</translation>
    </message>
    <message>
        <source>PDF File</source>
        <translation>PDF ファイル</translation>
    </message>
    <message>
        <source>Same size as the cover picture</source>
        <translation>表紙画像と同じサイズ</translation>
    </message>
    <message>
        <source>Fixed size</source>
        <translation>固定サイズ</translation>
    </message>
    <message>
        <source>Vertical Small (910x1280)</source>
        <translation>縦長・小 (910x1280)</translation>
    </message>
    <message>
        <source>Vertical Medium (1360x1920)</source>
        <translation>縦長・中 (1360x1920)</translation>
    </message>
    <message>
        <source>Vertical Large (1815x2560)</source>
        <translation>縦長・大 (1815x2560)</translation>
    </message>
    <message>
        <source>Horizontal Small (1280x910)</source>
        <translation>横長・小 (1280x910)</translation>
    </message>
    <message>
        <source>Horizontal Medium (1920x1360)</source>
        <translation>横長・中 (1920x1360)</translation>
    </message>
    <message>
        <source>Horizontal Large (2560x1815)</source>
        <translation>横長・大 (2560x1815)</translation>
    </message>
    <message>
        <source>Emphasis dots: +text+</source>
        <translation>傍点［黒丸］：+文字+</translation>
    </message>
    <message>
        <source>Emphasis dots: 《《text》》</source>
        <translation>傍点［黒丸］：《《文字》》</translation>
    </message>
    <message>
        <source>Emphasis sesame marks: ++text++</source>
        <translation>傍点［ゴマ］：++文字++</translation>
    </message>
    <message>
        <source>Upright characters in vertical text (tate-chu-yoko): ^text^</source>
        <translation>縦中横：^文字^</translation>
    </message>
    <message>
        <source>Advanced mode (a format close to Markdown)</source>
        <translation>拡張モード（Markdown に近い書式）</translation>
    </message>
</context>
<context>
    <name>DocumentListDelegate</name>
    <message>
        <source>body</source>
        <translation>本文</translation>
    </message>
    <message>
        <source>Level 1</source>
        <translation>レベル 1</translation>
    </message>
    <message>
        <source>Level 2</source>
        <translation>レベル 2</translation>
    </message>
    <message>
        <source>Level 3</source>
        <translation>レベル 3</translation>
    </message>
    <message>
        <source>Level 4</source>
        <translation>レベル 4</translation>
    </message>
    <message>
        <source>Level 5</source>
        <translation>レベル 5</translation>
    </message>
    <message>
        <source>Level 6</source>
        <translation>レベル 6</translation>
    </message>
    <message>
        <source>Fix</source>
        <translation>固定</translation>
    </message>
    <message>
        <source>Scroll</source>
        <translation>スクロール</translation>
    </message>
    <message>
        <source>cover</source>
        <translation>表紙</translation>
    </message>
    <message>
        <source>Up to level %1</source>
        <translation>レベル %1 まで</translation>
    </message>
    <message>
        <source>Missing: %1</source>
        <translation>見つかりません：%1</translation>
    </message>
    <message>
        <source>Not converted: %1</source>
        <translation>変換できませんでした：%1</translation>
    </message>
</context>
<context>
    <name>DocumentListModel</name>
    <message>
        <source>Blank</source>
        <translation>空白ページ</translation>
    </message>
    <message>
        <source>Contents page</source>
        <translation>目次ページ</translation>
    </message>
</context>
<context>
    <name>DocumentReader</name>
    <message>
        <source>it holds %1 entries, more than the %2 that are unpacked</source>
        <translation>%1 個のエントリがあり、展開できる %2 個を超えています</translation>
    </message>
    <message>
        <source>its entries unpack to more than %1 MB</source>
        <translation>エントリを展開すると %1 MB を超えます</translation>
    </message>
    <message>
        <source>the entry &quot;%1&quot; unpacks to more than %2 MB</source>
        <translation>エントリ「%1」は展開すると %2 MB を超えます</translation>
    </message>
    <message>
        <source>the entry &quot;%1&quot; has an unsafe name</source>
        <translation>エントリ「%1」の名前は安全ではありません</translation>
    </message>
    <message>
        <source>the entry &quot;%1&quot; is a symbolic link</source>
        <translation>エントリ「%1」はシンボリックリンクです</translation>
    </message>
    <message>
        <source>the entry &quot;%1&quot; clashes with another entry: one needs a folder where the other is a file</source>
        <translation>エントリ「%1」は別のエントリと衝突しています：一方がフォルダーを必要とする場所に、もう一方がファイルとしてあります</translation>
    </message>
    <message>
        <source>two entries are named &quot;%1&quot;</source>
        <translation>「%1」という名前のエントリが 2 つあります</translation>
    </message>
    <message>
        <source>the entries &quot;%1&quot; and &quot;%2&quot; unpack to the same file</source>
        <translation>エントリ「%1」と「%2」は展開すると同じファイルになります</translation>
    </message>
    <message>
        <source>the entry &quot;%1&quot; is damaged</source>
        <translation>エントリ「%1」が壊れています</translation>
    </message>
    <message>
        <source>the working folder cannot be written</source>
        <translation>作業フォルダーに書き込めません</translation>
    </message>
    <message>
        <source>the entry &quot;%1&quot; could not be written to the working folder</source>
        <translation>エントリ「%1」を作業フォルダーに書き込めませんでした</translation>
    </message>
    <message>
        <source>the archive is damaged or cut short</source>
        <translation>アーカイブが壊れているか、途中で切れています</translation>
    </message>
    <message>
        <source>the entry &quot;%1&quot; is encrypted</source>
        <translation>エントリ「%1」は暗号化されています</translation>
    </message>
    <message>
        <source>the entry &quot;%1&quot; is compressed with %2, a method that is not read</source>
        <translation>エントリ「%1」は読み込めない方式 %2 で圧縮されています</translation>
    </message>
</context>
<context>
    <name>Drawing2ImageConverter</name>
    <message>
        <source>A drawing of %1 x %2 pixels is painted at %3 x %4 pixels: %5</source>
        <translation>%1 x %2 ピクセルの描画を %3 x %4 ピクセルで描きました: %5</translation>
    </message>
    <message>
        <source>it is too large.</source>
        <translation>大きすぎます。</translation>
    </message>
    <message>
        <source>the drawings of the document are too large.</source>
        <translation>文書の描画が大きすぎます。</translation>
    </message>
    <message>
        <source>A drawing is left out: the drawings of the document already hold %1 pixels.</source>
        <translation>描画を省きました: 文書の描画がすでに %1 ピクセルあります。</translation>
    </message>
    <message>
        <source>A picture in a drawing is left out: %1 (%2)</source>
        <translation>描画の中の画像を省きました: %1 (%2)</translation>
    </message>
    <message>
        <source>A line of a drawing is wider than Word draws one; it is drawn %1 pixels wide.</source>
        <translation>描画の線が Word の描く太さを超えているため、%1 ピクセルの太さで描きました。</translation>
    </message>
    <message>
        <source>A shape is drawn without its outline, only its text: %1</source>
        <translation>図形を輪郭なしで、テキストだけ描きました: %1</translation>
    </message>
    <message>
        <source>A shape of %1 points is left out; a drawing may have %2.</source>
        <translation>%1 点の図形を省きました。一つの描画で使えるのは %2 点までです。</translation>
    </message>
</context>
<context>
    <name>EditDefaultBookConvertInfoDialog</name>
    <message>
        <source>Edit book defaults</source>
        <translation>書籍の既定値を編集</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>リセット</translation>
    </message>
    <message>
        <source>The book is mainly text.</source>
        <translation>主に文章の書籍</translation>
    </message>
    <message>
        <source>Novels, how-to books and the like
Reflowable (*.docx, *.txt, *.md)</source>
        <translation>小説、実用書など
リフロー (*.docx, *.txt, *.md)</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>縦書き</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>横書き</translation>
    </message>
    <message>
        <source>The book is mainly pictures or photos.</source>
        <translation>主にイラストや写真の書籍</translation>
    </message>
    <message>
        <source>Manga, picture books, magazines and the like
Pre-paginated (*.png, *.jpg, *.pdf)</source>
        <translation>漫画、絵本、雑誌など
固定レイアウト (*.png, *.jpg, *.pdf)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>The defaults were saved.</source>
        <translation>既定値を保存しました。</translation>
    </message>
    <message>
        <source>The defaults were reset.</source>
        <translation>既定値をリセットしました。</translation>
    </message>
    <message>
        <source>Reset the defaults of this book type to Tavu&apos;s own?
What is saved for it now is replaced.</source>
        <translation>この書籍の種類の既定値を Tavu の初期値に戻しますか？
今保存されている値は置き換えられます。</translation>
    </message>
    <message>
        <source>The defaults of this book type have changes that are not saved.
Throw them away?</source>
        <translation>この書籍の種類の既定値に保存していない変更があります。
変更を破棄しますか？</translation>
    </message>
</context>
<context>
    <name>EditGothicFontListDialog</name>
    <message>
        <source>Fonts taken as sans-serif (Word documents)</source>
        <translation>ゴシック体とみなすフォント（Word 文書）</translation>
    </message>
    <message>
        <source>Built-in</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>Font name, or part of it</source>
        <translation>フォント名（一部でも可）</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>追加</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>取り除く</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>The font list has changes that are not saved.
Throw them away?</source>
        <translation>フォント一覧に保存していない変更があります。
変更を破棄しますか？</translation>
    </message>
</context>
<context>
    <name>EpubMaker</name>
    <message>
        <source>EPUB file path is empty.</source>
        <translation>EPUB ファイルのパスが空です。</translation>
    </message>
    <message>
        <source>Some rows have a heading level but no heading text.</source>
        <translation>見出しレベルがあるのに見出しテキストが空の行があります。</translation>
    </message>
    <message>
        <source>Give each a heading text, or set its level to body.</source>
        <translation>それぞれに見出しテキストを入れるか、レベルを「本文」にしてください。</translation>
    </message>
    <message>
        <source>Missing files in the contents list.</source>
        <translation>コンテンツに見つからないファイルがあります。</translation>
    </message>
    <message>
        <source>Page progression direction : &apos;%1&apos; is not a valid value.</source>
        <translation>ページ送り方向：&apos;%1&apos; は正しくない値です。</translation>
    </message>
    <message>
        <source>Set a value of &apos;left&apos; or &apos;right&apos;.</source>
        <translation>&apos;left&apos; か &apos;right&apos; にしてください。</translation>
    </message>
    <message>
        <source>Character layout direction : &apos;%1&apos; is not a valid value.</source>
        <translation>文字の方向：&apos;%1&apos; は正しくない値です。</translation>
    </message>
    <message>
        <source>Set a value of &apos;auto&apos; or &apos;vertical&apos; or &apos;horizontal&apos;.</source>
        <translation>&apos;auto&apos;、&apos;vertical&apos;、&apos;horizontal&apos; のいずれかにしてください。</translation>
    </message>
    <message>
        <source>Book layout : &apos;%1&apos; is not a valid value.</source>
        <translation>レイアウト：&apos;%1&apos; は正しくない値です。</translation>
    </message>
    <message>
        <source>Set a value of &apos;reflowable&apos; or &apos;prepaginated&apos;.</source>
        <translation>&apos;reflowable&apos; か &apos;prepaginated&apos; にしてください。</translation>
    </message>
    <message>
        <source>Writing mode : &apos;%1&apos; is not a valid value.</source>
        <translation>書字方向：&apos;%1&apos; は正しくない値です。</translation>
    </message>
    <message>
        <source>Set a value of &apos;horizontal-rl&apos; or &apos;horizontal-lr&apos; or &apos;vertical-rl&apos; or &apos;vertical-lr&apos;.</source>
        <translation>&apos;horizontal-rl&apos;、&apos;horizontal-lr&apos;、&apos;vertical-rl&apos;、&apos;vertical-lr&apos; のいずれかにしてください。</translation>
    </message>
    <message>
        <source>PDF image size : &apos;%1x%2&apos; is not a valid value.</source>
        <translation>PDF の画像サイズ：&apos;%1x%2&apos; は正しくない値です。</translation>
    </message>
    <message>
        <source>Set a value in the range 1000x625 ~ 10000x10000.</source>
        <translation>1000x625 ～ 10000x10000 の範囲の値にしてください。</translation>
    </message>
    <message>
        <source>Language : &apos;%1&apos; is not a valid value.</source>
        <translation>言語：&apos;%1&apos; は正しくない値です。</translation>
    </message>
    <message>
        <source>Row %1: its kind does not match its file&apos;s name.</source>
        <translation>%1 行目：種類がファイル名と合っていません。</translation>
    </message>
    <message>
        <source>Remove the row and add the file again.</source>
        <translation>その行を取り除き、ファイルを追加し直してください。</translation>
    </message>
    <message>
        <source>Image handling : The value of index %1 is invalid.</source>
        <translation>画像の扱い：%1 番目の値が正しくありません。</translation>
    </message>
    <message>
        <source>Set a value of &apos;none&apos;(0) or &apos;fix&apos;(1) or &apos;scroll&apos;(2).</source>
        <translation>&apos;none&apos;(0)、&apos;fix&apos;(1)、&apos;scroll&apos;(2) のいずれかにしてください。</translation>
    </message>
    <message>
        <source>First page position : The value of index %1 is invalid.</source>
        <translation>最初のページの位置：%1 番目の値が正しくありません。</translation>
    </message>
    <message>
        <source>Set a value of 0 or 1.</source>
        <translation>0 か 1 にしてください。</translation>
    </message>
    <message>
        <source>Heading level : The value of index %1 is out of range.</source>
        <translation>見出しレベル：%1 番目の値が範囲外です。</translation>
    </message>
    <message>
        <source>Set a value from 0 to 9.</source>
        <translation>0 から 9 の値にしてください。</translation>
    </message>
    <message>
        <source>Toc heading level : The value of index %1 is out of range.</source>
        <translation>目次の見出しレベル：%1 番目の値が範囲外です。</translation>
    </message>
    <message>
        <source>Set a value from 1 to 6.</source>
        <translation>1 から 6 の値にしてください。</translation>
    </message>
    <message>
        <source>Making Info</source>
        <translation>作成情報</translation>
    </message>
    <message>
        <source>Generator</source>
        <translation>作成ツール</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日時</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>出力</translation>
    </message>
    <message>
        <source>Book Info</source>
        <translation>書籍情報</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>タイトル</translation>
    </message>
    <message>
        <source>Title(Kana)</source>
        <translation>タイトル（読み）</translation>
    </message>
    <message>
        <source>Creator1</source>
        <translation>著者1</translation>
    </message>
    <message>
        <source>Creator1(Kana)</source>
        <translation>著者1（読み）</translation>
    </message>
    <message>
        <source>Creator2</source>
        <translation>著者2</translation>
    </message>
    <message>
        <source>Creator2(Kana)</source>
        <translation>著者2（読み）</translation>
    </message>
    <message>
        <source>Publisher</source>
        <translation>出版社</translation>
    </message>
    <message>
        <source>Publisher(Kana)</source>
        <translation>出版社（読み）</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>Identifier</source>
        <translation>識別子</translation>
    </message>
    <message>
        <source>Book Spec</source>
        <translation>書籍の仕様</translation>
    </message>
    <message>
        <source>PageProgressionDirection</source>
        <translation>ページ送り方向</translation>
    </message>
    <message>
        <source>TextFlowDirection</source>
        <translation>文字の方向</translation>
    </message>
    <message>
        <source>BookLayout</source>
        <translation>レイアウト</translation>
    </message>
    <message>
        <source>PrimaryWritingMode</source>
        <translation>基本の書字方向</translation>
    </message>
    <message>
        <source>AllowSpread</source>
        <translation>見開き許可</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>詳細</translation>
    </message>
    <message>
        <source>Fail(error:%1)</source>
        <translation>失敗（エラー：%1）</translation>
    </message>
    <message>
        <source>Complete</source>
        <translation>完了</translation>
    </message>
    <message>
        <source>Only an EPUB book is replaced; choose another path.</source>
        <translation>置き換えるのは EPUB の本だけです。別のパスを選んでください。</translation>
    </message>
    <message>
        <source>EPUB file path is a link that leads to no file : %1</source>
        <translation>EPUB ファイルのパスは、どのファイルも指していないリンクです : %1</translation>
    </message>
    <message>
        <source>EPUB file path is not a regular file : %1</source>
        <translation>EPUB ファイルのパスが通常のファイルではありません : %1</translation>
    </message>
    <message>
        <source>EPUB file path holds a file that is not an EPUB book : %1</source>
        <translation>EPUB ファイルのパスに EPUB の本ではないファイルがあります : %1</translation>
    </message>
    <message>
        <source>Give the path of the epubcheck jar, or none to make the book without a check.</source>
        <translation>epubcheck の jar のパスを指定するか、チェックせずに作るならパスを空にしてください。</translation>
    </message>
    <message>
        <source>Give the path of the KindleGen program, or none to make no Kindle file.</source>
        <translation>KindleGen のプログラムのパスを指定するか、Kindle ファイルを作らないならパスを空にしてください。</translation>
    </message>
    <message>
        <source>%1 is not found : %2</source>
        <translation>%1 が見つかりません : %2</translation>
    </message>
    <message>
        <source>%1 path is a folder : %2</source>
        <translation>%1 のパスがフォルダーです : %2</translation>
    </message>
    <message>
        <source>%1 path is not a regular file : %2</source>
        <translation>%1 のパスが通常のファイルではありません : %2</translation>
    </message>
    <message>
        <source>Cover : Index %1 is a second cover.</source>
        <translation>表紙 : %1 番目は二つ目の表紙です。</translation>
    </message>
    <message>
        <source>A book has one cover; unset the cover of one row.</source>
        <translation>表紙は一冊に一つです。どれか一行の表紙を外してください。</translation>
    </message>
    <message>
        <source>Cover : %1 is not a picture.</source>
        <translation>表紙 : %1 は画像ではありません。</translation>
    </message>
    <message>
        <source>Cover : %1 is a %2 picture.</source>
        <translation>表紙 : %1 は %2 画像です。</translation>
    </message>
    <message>
        <source>A cover is a JPEG or PNG picture or a PDF file.</source>
        <translation>表紙には JPEG か PNG の画像、または PDF ファイルを使ってください。</translation>
    </message>
    <message>
        <source>Image maps are kept only in pre-paginated books; this book leaves them out.</source>
        <translation>イメージマップは固定レイアウトの書籍にのみ残ります。この書籍では省かれます。</translation>
    </message>
    <message>
        <source>%1 and %2 more</source>
        <translation>%1 ほか %2 件</translation>
    </message>
    <message>
        <source>The contents list is empty.</source>
        <translation>コンテンツが空です。</translation>
    </message>
    <message>
        <source>Book information is missing. : %1</source>
        <translation>書籍情報が足りません。 : %1</translation>
    </message>
    <message>
        <source>Missing files in the contents list: %1</source>
        <translation>コンテンツに見つからないファイルがあります：%1</translation>
    </message>
    <message>
        <source>Fail(error:%1) : The book was written to %2, but the run failed.</source>
        <translation>失敗（エラー：%1） : 本は %2 に書き出されましたが、処理は失敗しました。</translation>
    </message>
    <message>
        <source>EPUB file name is too long : %1 bytes, at most %2 bytes.</source>
        <translation>EPUB ファイル名が長すぎます : %1 バイト、最大 %2 バイトです。</translation>
    </message>
    <message>
        <source>Unsupported files in the contents list.</source>
        <translation>対応していないファイルがあります。</translation>
    </message>
    <message>
        <source>Unsupported files in the contents list. : %1</source>
        <translation>対応していないファイルが含まれています。 : %1</translation>
    </message>
    <message>
        <source>The pre-paginated book has reflowable pages.</source>
        <translation>固定レイアウトの書籍にリフローのページがあります。</translation>
    </message>
    <message>
        <source>The book has no cover page. A store may require one.</source>
        <translation>表紙がありません。ストアでは必要になることがあります。</translation>
    </message>
    <message>
        <source>External links are enabled. A store may reject them.</source>
        <translation>外部リンクが有効です。ストアで受け付けられないことがあります。</translation>
    </message>
    <message>
        <source>It is not a Tavu project file.</source>
        <translation>Tavu のプロジェクトファイルではありません。</translation>
    </message>
    <message>
        <source>The file cannot be read.</source>
        <translation>ファイルを読み取れません。</translation>
    </message>
    <message>
        <source>The file is damaged: its text ends before the project does.</source>
        <translation>ファイルが壊れています：プロジェクトの途中でテキストが終わっています。</translation>
    </message>
    <message>
        <source>The file is damaged: its text is broken on line %1.</source>
        <translation>ファイルが壊れています：%1 行目のテキストが壊れています。</translation>
    </message>
    <message>
        <source>Not converted (marked in the contents list): %1</source>
        <translation>変換できませんでした（コンテンツの一覧で印を付けています）：%1</translation>
    </message>
    <message>
        <source>The file %1 is an earlier book; it was left as it was.</source>
        <translation>%1 は以前に作った本で、そのまま残しています。</translation>
    </message>
    <message>
        <source>The run failed.</source>
        <translation>処理は失敗しました。</translation>
    </message>
    <message>
        <source>The book was not made.</source>
        <translation>本は作成されませんでした。</translation>
    </message>
    <message>
        <source>right</source>
        <translation>右綴じ</translation>
    </message>
    <message>
        <source>left</source>
        <translation>左綴じ</translation>
    </message>
    <message>
        <source>auto</source>
        <translation>自動</translation>
    </message>
    <message>
        <source>vertical</source>
        <translation>縦書き</translation>
    </message>
    <message>
        <source>horizontal</source>
        <translation>横書き</translation>
    </message>
    <message>
        <source>reflowable</source>
        <translation>リフロー</translation>
    </message>
    <message>
        <source>prepaginated</source>
        <translation>固定レイアウト</translation>
    </message>
    <message>
        <source>horizontal-rl</source>
        <translation>横書き・右から左</translation>
    </message>
    <message>
        <source>horizontal-lr</source>
        <translation>横書き・左から右</translation>
    </message>
    <message>
        <source>vertical-rl</source>
        <translation>縦書き・右から左</translation>
    </message>
    <message>
        <source>vertical-lr</source>
        <translation>縦書き・左から右</translation>
    </message>
    <message>
        <source>Set the code of a book language, such as &apos;ja&apos; or &apos;en&apos;.</source>
        <translation>&apos;ja&apos; や &apos;en&apos; など、書籍の言語のコードにしてください。</translation>
    </message>
    <message>
        <source>Row %1: its path holds a NUL character, which no file name holds : %2</source>
        <translation>%1 行目：パスに NUL 文字が含まれています。ファイル名には使えない文字です : %2</translation>
    </message>
    <message>
        <source>Author 1</source>
        <translation>著者 1</translation>
    </message>
    <message>
        <source>EPUB file path is a folder : %1</source>
        <translation>EPUB ファイルのパスがフォルダーです : %1</translation>
    </message>
    <message>
        <source>EPUB file&apos;s folder is not found : %1</source>
        <translation>EPUB ファイルのフォルダーが見つかりません : %1</translation>
    </message>
    <message>
        <source>EPUB file name contains invalid characters : %1</source>
        <translation>EPUB ファイル名に使えない文字が含まれています : %1</translation>
    </message>
    <message>
        <source>%1 is not a jar : %2</source>
        <translation>%1 が jar ファイルではありません : %2</translation>
    </message>
</context>
<context>
    <name>EpubMakerThread</name>
    <message>
        <source>epubcheck is not found; the book was not checked. : %1</source>
        <translation>epubcheckが見つからないため、本は検査されていません。 : %1</translation>
    </message>
    <message>
        <source>Skip check</source>
        <translation>検査を省略</translation>
    </message>
    <message>
        <source>Contains invalid reference in content file(s).</source>
        <translation>コンテンツファイルに無効な参照が含まれています。</translation>
    </message>
    <message>
        <source>The checker finished without its summary; the book was not checked.</source>
        <translation>検査ツールが結果を出さずに終了したため、本は検査されていません。</translation>
    </message>
    <message>
        <source>The checker crashed; the check failed.</source>
        <translation>検査ツールが異常終了したため、検査は失敗しました。</translation>
    </message>
    <message>
        <source>The checker ended with exit code %1; the check failed.</source>
        <translation>検査ツールが終了コード %1 で終了したため、検査は失敗しました。</translation>
    </message>
    <message>
        <source>%1 lines of the output of %2 are not shown, %3 of them errors.</source>
        <translation>%2 の出力のうち %1 行は表示していません（うちエラー %3 行）。</translation>
    </message>
    <message>
        <source>KindleGen is not found; no Kindle file was made. : %1</source>
        <translation>KindleGenが見つからないため、Kindleファイルは作成されていません。 : %1</translation>
    </message>
    <message>
        <source>Cover page is required.</source>
        <translation>表紙ページが必要です。</translation>
    </message>
    <message>
        <source>Making the contents page...</source>
        <translation>目次ページを作成中...</translation>
    </message>
    <message>
        <source>Fatal : The content is empty.</source>
        <translation>致命的エラー : コンテンツが空です。</translation>
    </message>
    <message>
        <source>Start...</source>
        <translation>開始...</translation>
    </message>
    <message>
        <source>Making temporary folder...</source>
        <translation>作業フォルダを作成中...</translation>
    </message>
    <message>
        <source>Missing template archive file(template.zip). Please reinstall Tavu.</source>
        <translation>テンプレートファイル(template.zip)がありません。Tavuを再インストールしてください。</translation>
    </message>
    <message>
        <source>Fail extract template files. Please retry.</source>
        <translation>テンプレートファイルの展開に失敗しました。再度お試しください。</translation>
    </message>
    <message>
        <source>Can&apos;t remove working folder.</source>
        <translation>作業フォルダを削除できません。</translation>
    </message>
    <message>
        <source>Fail. Please reinstall Tavu.</source>
        <translation>失敗しました。Tavuを再インストールしてください。</translation>
    </message>
    <message>
        <source>Making mimetype file...</source>
        <translation>mimetypeファイルを作成中...</translation>
    </message>
    <message>
        <source>Making META-INF/container.xml...</source>
        <translation>META-INF/container.xmlを作成中...</translation>
    </message>
    <message>
        <source>Start convert... : %1</source>
        <translation>変換開始... : %1</translation>
    </message>
    <message>
        <source>Converting the contents page...</source>
        <translation>目次ページを変換中...</translation>
    </message>
    <message>
        <source>Converting a blank page...</source>
        <translation>空白ページを変換中...</translation>
    </message>
    <message>
        <source>Problems were found during the conversion.</source>
        <translation>変換中に問題が見つかりました。</translation>
    </message>
    <message>
        <source>Cover : yes</source>
        <translation>表紙 : はい</translation>
    </message>
    <message>
        <source>Cover : no</source>
        <translation>表紙 : いいえ</translation>
    </message>
    <message>
        <source>Heading level : %1</source>
        <translation>見出しレベル : %1</translation>
    </message>
    <message>
        <source>Heading text : %1</source>
        <translation>見出しテキスト : %1</translation>
    </message>
    <message>
        <source>Image handling : %1</source>
        <translation>画像の扱い : %1</translation>
    </message>
    <message>
        <source>Image map : (%1, %2, %3, %4) : %5</source>
        <translation>イメージマップ : (%1, %2, %3, %4) : %5</translation>
    </message>
    <message>
        <source>Page spread : %1</source>
        <translation>ページ配置 : %1</translation>
    </message>
    <message>
        <source>First page position : %1</source>
        <translation>最初のページの位置 : %1</translation>
    </message>
    <message>
        <source>Contents level : %1</source>
        <translation>目次レベル : %1</translation>
    </message>
    <message>
        <source>Updating bookmark link...</source>
        <translation>ブックマークリンクを更新中...</translation>
    </message>
    <message>
        <source>Making item/navigation-documents.xhtml...</source>
        <translation>item/navigation-documents.xhtmlを作成中...</translation>
    </message>
    <message>
        <source>Making item/standard.opf...</source>
        <translation>item/standard.opfを作成中...</translation>
    </message>
    <message>
        <source>Making style/style-tavu.css...</source>
        <translation>style/style-tavu.cssを作成中...</translation>
    </message>
    <message>
        <source>Archiving file...</source>
        <translation>ファイルを圧縮中...</translation>
    </message>
    <message>
        <source>The book could not be written: its folder cannot be written to or does not exist.</source>
        <translation>本を書き出せませんでした。フォルダに書き込めないか、フォルダがありません。</translation>
    </message>
    <message>
        <source>The book could not be written : %1</source>
        <translation>本を書き出せませんでした : %1</translation>
    </message>
    <message>
        <source>The book was not written: a file came to its path during the run and is left as it is : %1</source>
        <translation>本は書き出されませんでした。作成中にそのパスにファイルが置かれたため、そのままにしました : %1</translation>
    </message>
    <message>
        <source>The book was not written: the file at its path changed during the run and is left as it is : %1</source>
        <translation>本は書き出されませんでした。作成中にそのパスのファイルが変わったため、そのままにしました : %1</translation>
    </message>
    <message>
        <source>The file at the book&apos;s path changed during the run and could not be put back; it is kept as %1 : %2</source>
        <translation>作成中に本のパスのファイルが変わり、元に戻せませんでした。%1 として残しています : %2</translation>
    </message>
    <message>
        <source>Checking file format...</source>
        <translation>ファイル形式を検査中...</translation>
    </message>
    <message>
        <source>Converting file format to kindle store...</source>
        <translation>Kindleストア形式に変換中...</translation>
    </message>
    <message>
        <source>Complete</source>
        <translation>完了</translation>
    </message>
    <message>
        <source>Image not taken into the book, its alt text is shown instead: %1</source>
        <translation>画像は本に入れず、代わりに代替テキストを表示します: %1</translation>
    </message>
    <message>
        <source>Unreadable image file: %1</source>
        <translation>画像ファイルを読み込めません: %1</translation>
    </message>
    <message>
        <source>Link written as plain text: %1</source>
        <translation>リンクを通常のテキストとして書きました: %1</translation>
    </message>
    <message>
        <source>Making a footnote page...</source>
        <translation>脚注ページを作成中...</translation>
    </message>
    <message>
        <source>Fail open pdf : %1</source>
        <translation>PDFを開けません : %1</translation>
    </message>
    <message>
        <source>Can&apos;t write file : %1</source>
        <translation>ファイルを書き込めません : %1</translation>
    </message>
    <message>
        <source>No page could be made from the PDF file : %1</source>
        <translation>PDFファイルからページを作成できませんでした : %1</translation>
    </message>
    <message>
        <source>The cover&apos;s size %1x%2 does not suit PDF pages; they are made %3x%4.</source>
        <translation>表紙のサイズ %1x%2 はPDFのページに合わないため、%3x%4 で作成します。</translation>
    </message>
    <message>
        <source>Media not taken into the book, its link text is shown instead: %1</source>
        <translation>メディアは本に入れず、代わりにリンクのテキストを表示します: %1</translation>
    </message>
    <message>
        <source>Not a regular file; it is not read : %1</source>
        <translation>通常のファイルではないため、読み込みません : %1</translation>
    </message>
    <message>
        <source>A style sheet larger than %1 MiB is not read : %2</source>
        <translation>%1 MiB を超えるスタイルシートは読み込みません : %2</translation>
    </message>
    <message>
        <source>The output is not a regular file : %1</source>
        <translation>出力先が通常のファイルではありません : %1</translation>
    </message>
    <message>
        <source>The output folder cannot be written : %1</source>
        <translation>出力フォルダーに書き込めません : %1</translation>
    </message>
    <message>
        <source>No KindleGen program is set; no Kindle file was made.</source>
        <translation>KindleGenが設定されていないため、Kindleファイルは作成されていません。</translation>
    </message>
    <message>
        <source>A page refers to a file the book does not hold: %1 (%2)</source>
        <translation>本に含まれないファイルをページが参照しています: %1 (%2)</translation>
    </message>
    <message>
        <source>Found invalid link: &quot;%1&quot; (xhtml/%2)</source>
        <translation>無効なリンクがあります: &quot;%1&quot; (xhtml/%2)</translation>
    </message>
    <message>
        <source>Found invalid link: &quot;%1&quot; to %2 (xhtml/%3)</source>
        <translation>無効なリンクがあります: &quot;%1&quot; から %2 へ (xhtml/%3)</translation>
    </message>
    <message>
        <source>Cannot convert : %1 : it cannot be read, the file does not exist.</source>
        <translation>変換できません : %1 : 読み込めません。ファイルがありません。</translation>
    </message>
    <message>
        <source>Cannot convert : %1 : it cannot be read, it is not a regular file.</source>
        <translation>変換できません : %1 : 読み込めません。通常のファイルではありません。</translation>
    </message>
    <message>
        <source>Cannot convert : %1 : it cannot be read, no reader takes files of this kind.</source>
        <translation>変換できません : %1 : 読み込めません。この種類のファイルを読み込む機能がありません。</translation>
    </message>
    <message>
        <source>Cannot convert : %1 : it cannot be read, opening it failed (%2).</source>
        <translation>変換できません : %1 : 読み込めません。開けませんでした (%2)。</translation>
    </message>
    <message>
        <source>Cannot convert : %1 : it cannot be read, the lines before this one say why.</source>
        <translation>変換できません : %1 : 読み込めません。理由はこの前の行にあります。</translation>
    </message>
    <message>
        <source>Problems have been detected... %1</source>
        <translation>問題が見つかりました... %1</translation>
    </message>
    <message>
        <source>The book did not pass the check and was not written : %1</source>
        <translation>本は検査に通らなかったため、書き出されていません : %1</translation>
    </message>
    <message>
        <source>Problems have been detected(mobi file)... %1</source>
        <translation>問題が見つかりました(mobiファイル)... %1</translation>
    </message>
    <message>
        <source>Damaged image file carried as decoders show it: %1 (%2)</source>
        <translation>破損した画像ファイルを、デコーダーが表示するとおりに収録しました: %1 (%2)</translation>
    </message>
    <message>
        <source>Can&apos;t copy an image file into the book: %1</source>
        <translation>画像ファイルを本にコピーできません: %1</translation>
    </message>
    <message>
        <source>A picture is kept unturned, it cannot be decoded (%2): %1</source>
        <translation>画像を読み込めないため、回転せずに収録しました (%2): %1</translation>
    </message>
    <message>
        <source>drawing %1</source>
        <translation>描画 %1</translation>
    </message>
    <message>
        <source>A drawing with nothing to paint is left out: %1</source>
        <translation>描くものがない描画を省きました: %1</translation>
    </message>
    <message>
        <source>Image map : (%1, %2, %3, %4) : %5 : left out, as the book is not pre-paginated</source>
        <translation>イメージマップ : (%1, %2, %3, %4) : %5 : 固定レイアウトの書籍ではないため省きました</translation>
    </message>
    <message>
        <source>%1 gave no answer within %2 seconds and was stopped. : %3</source>
        <translation>%1 が %2 秒以内に応答しなかったため停止しました。 : %3</translation>
    </message>
    <message>
        <source>A style sheet refers to a file the book does not hold: %1 (%2)</source>
        <translation>本に含まれないファイルをスタイルシートが参照しています: %1 (%2)</translation>
    </message>
    <message>
        <source>Image file carried without decoding it: %1 (%2)</source>
        <translation>画像ファイルを読み込まずに収録しました: %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot open the additional style sheet: %1</source>
        <translation>追加のスタイルシートを開けません: %1</translation>
    </message>
    <message>
        <source>Cannot open the book&apos;s style sheet: %1</source>
        <translation>本のスタイルシートを開けません: %1</translation>
    </message>
    <message>
        <source>Style sheet %1, line %2: &quot;%3&quot; is a data address written so that the book&apos;s check does not read it as one; left out: %4</source>
        <translation>スタイルシート %1、%2 行目:「%3」は data アドレスですが、本の検査がそう読めない書き方のため省きました: %4</translation>
    </message>
    <message>
        <source>Style sheet %1, line %2: a data address holds style sheets that import one another through data addresses more than %3 deep, which are not read; left out: %4</source>
        <translation>スタイルシート %1、%2 行目: data アドレスのスタイルシートが data アドレスを通して %3 段より深く読み込み合っており、読まないため省きました: %4</translation>
    </message>
    <message>
        <source>Style sheet %1, line %2: &quot;%3&quot; lies outside the book, which fetches nothing; left out: %4</source>
        <translation>スタイルシート %1、%2 行目:「%3」は本の外にあり、本は外から何も取得しないため省きました: %4</translation>
    </message>
    <message>
        <source>Style sheet %1, line %2: the book holds no file &quot;%3&quot;; left out: %4</source>
        <translation>スタイルシート %1、%2 行目: 本にファイル「%3」がないため省きました: %4</translation>
    </message>
    <message>
        <source>Style sheet %1, line %2: a comment is never closed; left out: %3</source>
        <translation>スタイルシート %1、%2 行目: コメントが閉じられていないため省きました: %3</translation>
    </message>
    <message>
        <source>Style sheet %1, line %2: a string is not closed on its line; left out: %3</source>
        <translation>スタイルシート %1、%2 行目: 文字列がその行で閉じられていないため省きました: %3</translation>
    </message>
    <message>
        <source>Style sheet %1, line %2: a form feed ends a string, as a line end does; left out: %3</source>
        <translation>スタイルシート %1、%2 行目: 改ページ文字は改行と同じく文字列を終わらせるため省きました: %3</translation>
    </message>
    <message>
        <source>Style sheet %1, line %2: &quot;url(&quot; is never closed; left out: %3</source>
        <translation>スタイルシート %1、%2 行目:「url(」が閉じられていないため省きました: %3</translation>
    </message>
    <message>
        <source>Style sheet %1, line %2: &quot;url(&quot; holds what no address written without quotes may (a blank inside it, a quote, a &quot;(&quot;, a control character or a backslash before a line end); left out: %3</source>
        <translation>スタイルシート %1、%2 行目:「url(」に、引用符なしのアドレスには書けないもの（途中の空白、引用符、「(」、制御文字、改行の前のバックスラッシュ）があるため省きました: %3</translation>
    </message>
    <message>
        <source>Style sheet %1, line %2: &quot;%4&quot; is not closed before its declaration or rule ends; left out: %3</source>
        <translation>スタイルシート %1、%2 行目:「%4」が宣言または規則の終わりまでに閉じられていないため省きました: %3</translation>
    </message>
    <message>
        <source>Style sheet %1, line %2: a &quot;{&quot; is never closed; left out: %3</source>
        <translation>スタイルシート %1、%2 行目:「{」が閉じられていないため省きました: %3</translation>
    </message>
    <message>
        <source>Style sheet %1, line %2: a &quot;}&quot; closes nothing; left out: %3</source>
        <translation>スタイルシート %1、%2 行目:「}」に対応する「{」がないため省きました: %3</translation>
    </message>
    <message>
        <source>Style sheet %1, line %2: the control character %3 is left out</source>
        <translation>スタイルシート %1、%2 行目: 制御文字 %3 を省きました</translation>
    </message>
    <message>
        <source>Style sheet %1, line %2: text between rules that makes no rule; left out: %3</source>
        <translation>スタイルシート %1、%2 行目: ルールの間にあってルールにならない記述を省きました: %3</translation>
    </message>
    <message>
        <source>Style sheet %1, line %2: brackets nested more than %4 deep; left out: %3</source>
        <translation>スタイルシート %1、%2 行目: 括弧の入れ子が %4 段より深いため省きました: %3</translation>
    </message>
    <message>
        <source>Style sheet %1, line %2: &quot;%3&quot; names a place inside a file, which the book&apos;s check cannot find; left out: %4</source>
        <translation>スタイルシート %1、%2 行目:「%3」はファイルの中の位置を指しており、本の検査ではその位置を見つけられないため省きました: %4</translation>
    </message>
    <message>
        <source>Style sheet %1, line %2: &quot;%3&quot; is written with CSS escapes, which the book&apos;s check does not read; left out: %4</source>
        <translation>スタイルシート %1、%2 行目:「%3」は CSS のエスケープで書かれており、本の検査はこれを読まないため省きました: %4</translation>
    </message>
    <message>
        <source>Picture not found in %1, line %2: %3</source>
        <translation>%1 の %2 行目の画像ファイルがありません: %3</translation>
    </message>
    <message>
        <source>Picture not found in %1: %2</source>
        <translation>%1 の画像ファイルがありません: %2</translation>
    </message>
    <message>
        <source>Picture file not found: %1</source>
        <translation>画像ファイルがありません: %1</translation>
    </message>
    <message>
        <source>None</source>
        <comment>image handling</comment>
        <translation>なし</translation>
    </message>
    <message>
        <source>Fix</source>
        <comment>image handling</comment>
        <translation>固定</translation>
    </message>
    <message>
        <source>Scroll</source>
        <comment>image handling</comment>
        <translation>スクロール</translation>
    </message>
    <message>
        <source>Center</source>
        <comment>page spread</comment>
        <translation>中央</translation>
    </message>
    <message>
        <source>Left</source>
        <comment>page spread</comment>
        <translation>左</translation>
    </message>
    <message>
        <source>Right</source>
        <comment>page spread</comment>
        <translation>右</translation>
    </message>
    <message>
        <source>Odd</source>
        <comment>first page position</comment>
        <translation>奇数</translation>
    </message>
    <message>
        <source>Even</source>
        <comment>first page position</comment>
        <translation>偶数</translation>
    </message>
    <message>
        <source>Not enough memory to convert %1: it needs more memory than the program may take; no book is made</source>
        <translation>%1 を変換するメモリーが足りません: プログラムが使えるより多くのメモリーが要ります。本は作られません</translation>
    </message>
    <message>
        <source>The book was not written: its path holds no regular file, which is left as it is : %1</source>
        <translation>本は書き出されませんでした。そのパスにあるのは通常のファイルではないため、そのままにしました : %1</translation>
    </message>
    <message>
        <source>Style sheet %1, line %2: a &quot;%4&quot; inside brackets, which CSS reads as part of what they hold and the book&apos;s check refuses; left out: %3</source>
        <translation>スタイルシート %1、%2 行目: 括弧の中の「%4」は CSS では括弧の中身として読まれますが、本の検査が受け付けないため省きました: %3</translation>
    </message>
    <message>
        <source>Not enough memory to make the book: it needs more memory than the program may take; no book is made</source>
        <translation>本を作るメモリーが足りません: プログラムが使えるより多くのメモリーが要ります。本は作られません</translation>
    </message>
</context>
<context>
    <name>ImageMapEditorView</name>
    <message>
        <source>Add</source>
        <translation>追加</translation>
    </message>
    <message>
        <source>Selecting area</source>
        <translation>選択中の領域</translation>
    </message>
    <message>
        <source>Link to</source>
        <translation>リンク先</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Nothing to link to yet: set a heading level (Level 1 to 6) on the rows to link to in the contents list.</source>
        <translation>リンク先がまだありません: コンテンツ一覧で、リンク先にする行に見出しレベル（レベル 1～6）を設定してください。</translation>
    </message>
</context>
<context>
    <name>ImageMapEditorWindow</name>
    <message>
        <source>Image map editor</source>
        <translation>イメージマップエディター</translation>
    </message>
    <message>
        <source>Some areas have no &quot;Link to&quot;.</source>
        <translation>「リンク先」が未設定の領域があります。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Choose a &quot;Link to&quot; for each area, or delete the areas without one.</source>
        <translation>各領域の「リンク先」を選ぶか、リンク先のない領域を削除してください。</translation>
    </message>
    <message>
        <source>Image maps are kept only in pre-paginated books. This book is reflowable: its image maps are left out. Choose &quot;Pre-paginated&quot; on the book page to keep them.</source>
        <translation>イメージマップは固定レイアウトの書籍にのみ残ります。この書籍はリフローのため、イメージマップは省かれます。残すには書籍ページで「固定レイアウト」を選んでください。</translation>
    </message>
    <message>
        <source>The image map has changes that are not taken into the book.
Throw them away?</source>
        <translation>イメージマップに書籍へ反映していない変更があります。
変更を破棄しますか？</translation>
    </message>
</context>
<context>
    <name>LanguageListModel</name>
    <message>
        <source>Afrikaans</source>
        <translation>アフリカーンス語</translation>
    </message>
    <message>
        <source>Arabic</source>
        <translation>アラビア語</translation>
    </message>
    <message>
        <source>Azerbaijani</source>
        <translation>アゼルバイジャン語</translation>
    </message>
    <message>
        <source>Belarusian</source>
        <translation>ベラルーシ語</translation>
    </message>
    <message>
        <source>Bulgarian</source>
        <translation>ブルガリア語</translation>
    </message>
    <message>
        <source>Bengali</source>
        <translation>ベンガル語</translation>
    </message>
    <message>
        <source>Breton</source>
        <translation>ブルトン語</translation>
    </message>
    <message>
        <source>Catalan</source>
        <translation>カタルーニャ語</translation>
    </message>
    <message>
        <source>Corsican</source>
        <translation>コルシカ語</translation>
    </message>
    <message>
        <source>Czech</source>
        <translation>チェコ語</translation>
    </message>
    <message>
        <source>Welsh</source>
        <translation>ウェールズ語</translation>
    </message>
    <message>
        <source>Danish</source>
        <translation>デンマーク語</translation>
    </message>
    <message>
        <source>German</source>
        <translation>ドイツ語</translation>
    </message>
    <message>
        <source>Greek</source>
        <translation>ギリシャ語</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英語</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>スペイン語</translation>
    </message>
    <message>
        <source>Estonian</source>
        <translation>エストニア語</translation>
    </message>
    <message>
        <source>Basque</source>
        <translation>バスク語</translation>
    </message>
    <message>
        <source>Persian</source>
        <translation>ペルシア語</translation>
    </message>
    <message>
        <source>Finnish</source>
        <translation>フィンランド語</translation>
    </message>
    <message>
        <source>Faroese</source>
        <translation>フェロー語</translation>
    </message>
    <message>
        <source>French</source>
        <translation>フランス語</translation>
    </message>
    <message>
        <source>Western Frisian</source>
        <translation>西フリジア語</translation>
    </message>
    <message>
        <source>Irish</source>
        <translation>アイルランド語</translation>
    </message>
    <message>
        <source>Scottish Gaelic</source>
        <translation>スコットランド・ゲール語</translation>
    </message>
    <message>
        <source>Galician</source>
        <translation>ガリシア語</translation>
    </message>
    <message>
        <source>Gujarati</source>
        <translation>グジャラート語</translation>
    </message>
    <message>
        <source>Manx</source>
        <translation>マン島語</translation>
    </message>
    <message>
        <source>Hebrew</source>
        <translation>ヘブライ語</translation>
    </message>
    <message>
        <source>Hindi</source>
        <translation>ヒンディー語</translation>
    </message>
    <message>
        <source>Croatian</source>
        <translation>クロアチア語</translation>
    </message>
    <message>
        <source>Hungarian</source>
        <translation>ハンガリー語</translation>
    </message>
    <message>
        <source>Armenian</source>
        <translation>アルメニア語</translation>
    </message>
    <message>
        <source>Indonesian</source>
        <translation>インドネシア語</translation>
    </message>
    <message>
        <source>Icelandic</source>
        <translation>アイスランド語</translation>
    </message>
    <message>
        <source>Italian</source>
        <translation>イタリア語</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>日本語</translation>
    </message>
    <message>
        <source>Georgian</source>
        <translation>ジョージア語</translation>
    </message>
    <message>
        <source>Kazakh</source>
        <translation>カザフ語</translation>
    </message>
    <message>
        <source>Kannada</source>
        <translation>カンナダ語</translation>
    </message>
    <message>
        <source>Korean</source>
        <translation>韓国語</translation>
    </message>
    <message>
        <source>Cornish</source>
        <translation>コーンウォール語</translation>
    </message>
    <message>
        <source>Latin</source>
        <translation>ラテン語</translation>
    </message>
    <message>
        <source>Luxembourgish</source>
        <translation>ルクセンブルク語</translation>
    </message>
    <message>
        <source>Lithuanian</source>
        <translation>リトアニア語</translation>
    </message>
    <message>
        <source>Latvian</source>
        <translation>ラトビア語</translation>
    </message>
    <message>
        <source>Macedonian</source>
        <translation>マケドニア語</translation>
    </message>
    <message>
        <source>Malayalam</source>
        <translation>マラヤーラム語</translation>
    </message>
    <message>
        <source>Marathi</source>
        <translation>マラーティー語</translation>
    </message>
    <message>
        <source>Malay</source>
        <translation>マレー語</translation>
    </message>
    <message>
        <source>Maltese</source>
        <translation>マルタ語</translation>
    </message>
    <message>
        <source>Norwegian Bokmål</source>
        <translation>ノルウェー語（ブークモール）</translation>
    </message>
    <message>
        <source>Nepali</source>
        <translation>ネパール語</translation>
    </message>
    <message>
        <source>Dutch</source>
        <translation>オランダ語</translation>
    </message>
    <message>
        <source>Norwegian Nynorsk</source>
        <translation>ノルウェー語（ニーノシュク）</translation>
    </message>
    <message>
        <source>Norwegian</source>
        <translation>ノルウェー語</translation>
    </message>
    <message>
        <source>Oriya</source>
        <translation>オリヤー語</translation>
    </message>
    <message>
        <source>Punjabi</source>
        <translation>パンジャブ語</translation>
    </message>
    <message>
        <source>Polish</source>
        <translation>ポーランド語</translation>
    </message>
    <message>
        <source>Portuguese</source>
        <translation>ポルトガル語</translation>
    </message>
    <message>
        <source>Romansh</source>
        <translation>ロマンシュ語</translation>
    </message>
    <message>
        <source>Romanian</source>
        <translation>ルーマニア語</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>ロシア語</translation>
    </message>
    <message>
        <source>Sanskrit</source>
        <translation>サンスクリット語</translation>
    </message>
    <message>
        <source>Slovak</source>
        <translation>スロバキア語</translation>
    </message>
    <message>
        <source>Slovenian</source>
        <translation>スロベニア語</translation>
    </message>
    <message>
        <source>Albanian</source>
        <translation>アルバニア語</translation>
    </message>
    <message>
        <source>Serbian</source>
        <translation>セルビア語</translation>
    </message>
    <message>
        <source>Swedish</source>
        <translation>スウェーデン語</translation>
    </message>
    <message>
        <source>Swahili</source>
        <translation>スワヒリ語</translation>
    </message>
    <message>
        <source>Tamil</source>
        <translation>タミル語</translation>
    </message>
    <message>
        <source>Telugu</source>
        <translation>テルグ語</translation>
    </message>
    <message>
        <source>Thai</source>
        <translation>タイ語</translation>
    </message>
    <message>
        <source>Tswana</source>
        <translation>ツワナ語</translation>
    </message>
    <message>
        <source>Turkish</source>
        <translation>トルコ語</translation>
    </message>
    <message>
        <source>Tsonga</source>
        <translation>ツォンガ語</translation>
    </message>
    <message>
        <source>Tatar</source>
        <translation>タタール語</translation>
    </message>
    <message>
        <source>Ukrainian</source>
        <translation>ウクライナ語</translation>
    </message>
    <message>
        <source>Urdu</source>
        <translation>ウルドゥー語</translation>
    </message>
    <message>
        <source>Uzbek</source>
        <translation>ウズベク語</translation>
    </message>
    <message>
        <source>Vietnamese</source>
        <translation>ベトナム語</translation>
    </message>
    <message>
        <source>Xhosa</source>
        <translation>コサ語</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>中国語</translation>
    </message>
    <message>
        <source>Zulu</source>
        <translation>ズールー語</translation>
    </message>
</context>
<context>
    <name>MaintenanceTool</name>
    <message>
        <source>Updates are not available here. This installation is updated by the package manager that installed it.</source>
        <translation>ここではアップデートできません。このインストールは、インストールしたパッケージマネージャーでアップデートしてください。</translation>
    </message>
</context>
<context>
    <name>ManuscriptText</name>
    <message>
        <source>Can&apos;t read %1: it starts as UTF-16 but is not UTF-16 text.</source>
        <translation>%1 を読み込めません: UTF-16で始まっていますが、UTF-16のテキストではありません。</translation>
    </message>
    <message>
        <source>%1 is not UTF-8: read as Shift_JIS (CP932).</source>
        <translation>%1 はUTF-8ではありません: Shift_JIS (CP932) として読み込みました。</translation>
    </message>
    <message>
        <source>Can&apos;t read %1: line %2 is neither UTF-8 nor Shift_JIS (CP932).</source>
        <translation>%1 を読み込めません: %2 行目はUTF-8でもShift_JIS (CP932)でもありません。</translation>
    </message>
</context>
<context>
    <name>MarkdownReader</name>
    <message>
        <source>Can&apos;t read %1: %2.</source>
        <translation>%1 を読み込めません: %2。</translation>
    </message>
    <message>
        <source>lists</source>
        <translation>リスト</translation>
    </message>
    <message>
        <source>quotations</source>
        <translation>引用</translation>
    </message>
    <message>
        <source>emphasis</source>
        <translation>強調</translation>
    </message>
    <message>
        <source>strikethroughs</source>
        <translation>取り消し線</translation>
    </message>
    <message>
        <source>links</source>
        <translation>リンク</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1、%2</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1と%2</translation>
    </message>
    <message>
        <source>%1 nested too deep for a book (more than %2 levels of HTML); the deeper levels were left out, their text was kept</source>
        <translation>%1の入れ子が本には深すぎます (HTML で %2 段を超えます)。それより深い段は除き、文字は残しました</translation>
    </message>
    <message>
        <source>Markdown in %1, line %2: %3</source>
        <translation>%1 の %2 行目の Markdown: %3</translation>
    </message>
    <message>
        <source>Markdown in %1: %2</source>
        <translation>%1 の Markdown: %2</translation>
    </message>
    <message>
        <source>Markdown in %1: marks nested too deep for a book (more than %2 levels in one line); the deeper marks were kept as text, as written</source>
        <translation>%1 の Markdown: 記号の入れ子が本には深すぎます (1 行に %2 段を超えています)。それより深い記号は書かれたとおり文字のまま残しました</translation>
    </message>
</context>
<context>
    <name>MenuDrawer</name>
    <message>
        <source>New</source>
        <translation>新規</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>名前を付けて保存</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Tool</source>
        <translation>ツール</translation>
    </message>
    <message>
        <source>Check for updates...</source>
        <translation>アップデートを確認...</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Tavu について</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
</context>
<context>
    <name>MessageDialog</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>Page0</name>
    <message>
        <source>Welcome to Tavu!</source>
        <translation>Tavu へようこそ！</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新規</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>開く</translation>
    </message>
</context>
<context>
    <name>Page1</name>
    <message>
        <source>Select contents</source>
        <translation>コンテンツを選択</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>すべてのファイル (*)</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>ファイルを開く</translation>
    </message>
    <message>
        <source>The file could not be opened.</source>
        <translation>ファイルを開けませんでした。</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>フォルダーを開く</translation>
    </message>
    <message>
        <source>The folder could not be opened.</source>
        <translation>フォルダーを開けませんでした。</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>取り除く</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>並べ替え</translation>
    </message>
    <message>
        <source>Find Missing Files</source>
        <translation>見つからないファイルを確認</translation>
    </message>
    <message>
        <source>Edit Image Map</source>
        <translation>イメージマップを編集</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>コンテンツ</translation>
    </message>
    <message>
        <source>Add contents: click here, or drop files here</source>
        <translation>コンテンツを追加：ここをクリックするか、ファイルをここにドロップします</translation>
    </message>
    <message>
        <source>Content Settings</source>
        <translation>コンテンツの設定</translation>
    </message>
    <message>
        <source>Cover</source>
        <translation>表紙</translation>
    </message>
    <message>
        <source>Heading Level</source>
        <translation>見出しレベル</translation>
    </message>
    <message>
        <source>body</source>
        <translation>本文</translation>
    </message>
    <message>
        <source>Level 1</source>
        <translation>レベル 1</translation>
    </message>
    <message>
        <source>Level 2</source>
        <translation>レベル 2</translation>
    </message>
    <message>
        <source>Level 3</source>
        <translation>レベル 3</translation>
    </message>
    <message>
        <source>Level 4</source>
        <translation>レベル 4</translation>
    </message>
    <message>
        <source>Level 5</source>
        <translation>レベル 5</translation>
    </message>
    <message>
        <source>Level 6</source>
        <translation>レベル 6</translation>
    </message>
    <message>
        <source>Heading Text</source>
        <translation>見出しテキスト</translation>
    </message>
    <message>
        <source>Image Handling</source>
        <translation>画像の扱い</translation>
    </message>
    <message>
        <source>Embed</source>
        <translation>埋め込み</translation>
    </message>
    <message>
        <source>Fix</source>
        <translation>固定</translation>
    </message>
    <message>
        <source>Scroll</source>
        <translation>スクロール</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自動</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>中央</translation>
    </message>
    <message>
        <source>Up to level 1</source>
        <translation>レベル 1 まで</translation>
    </message>
    <message>
        <source>Up to level 2</source>
        <translation>レベル 2 まで</translation>
    </message>
    <message>
        <source>Up to level 3</source>
        <translation>レベル 3 まで</translation>
    </message>
    <message>
        <source>Up to level 4</source>
        <translation>レベル 4 まで</translation>
    </message>
    <message>
        <source>Up to level 5</source>
        <translation>レベル 5 まで</translation>
    </message>
    <message>
        <source>Up to level 6</source>
        <translation>レベル 6 まで</translation>
    </message>
    <message>
        <source>First page spread</source>
        <translation>最初のページの見開き位置</translation>
    </message>
    <message>
        <source>Odd</source>
        <translation>奇数</translation>
    </message>
    <message>
        <source>Even</source>
        <translation>偶数</translation>
    </message>
    <message>
        <source>Page number</source>
        <translation>ページ番号</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>編集</translation>
    </message>
    <message>
        <source>Insert Blank Page</source>
        <translation>空白ページを挿入</translation>
    </message>
    <message>
        <source>Spread preview</source>
        <translation>見開きプレビュー</translation>
    </message>
    <message>
        <source>Drop to add</source>
        <translation>ドロップして追加</translation>
    </message>
    <message>
        <source>Insert Contents Page</source>
        <translation>目次ページを挿入</translation>
    </message>
    <message>
        <source>Supported files (%1)</source>
        <translation>対応ファイル (%1)</translation>
    </message>
    <message>
        <source>Contents page depth</source>
        <translation>目次ページに載せる見出し</translation>
    </message>
</context>
<context>
    <name>Page3</name>
    <message>
        <source>All files (*)</source>
        <translation>すべてのファイル (*)</translation>
    </message>
    <message>
        <source>Select...</source>
        <translation>選択...</translation>
    </message>
    <message>
        <source>Also make a Kindle file (mobi)</source>
        <translation>Kindle 用のファイル (mobi) も作る</translation>
    </message>
    <message>
        <source>Make</source>
        <translation>作成</translation>
    </message>
    <message>
        <source>Detail settings -&gt;</source>
        <translation>詳細設定 -&gt;</translation>
    </message>
    <message>
        <source>Select EPUB file</source>
        <translation>EPUB ファイルを選択</translation>
    </message>
    <message>
        <source>EPUB file (*.epub)</source>
        <translation>EPUB ファイル (*.epub)</translation>
    </message>
    <message>
        <source>EPUB file path (folder and file name):</source>
        <translation>EPUB ファイルのパス（フォルダーとファイル名）：</translation>
    </message>
</context>
<context>
    <name>PageNumberEditorWindow</name>
    <message>
        <source>Page number editor</source>
        <translation>ページ番号エディター</translation>
    </message>
    <message>
        <source>Page labels for the pages of this PDF. The book&apos;s page list names each labelled page by its label, as a printed book numbers its pages. Click a page to give it a label or to change it. A label is a number (such as 12) or a Roman numeral (such as xiv); pages without a label are not in the page list.</source>
        <translation>この PDF の各ページのページラベルです。書籍のページリストは、印刷された本のページ番号のように、ラベルの付いたページをそのラベルで示します。ページをクリックすると、ラベルを付けたり変えたりできます。ラベルは数字（例：12）かローマ数字（例：xiv）です。ラベルのないページはページリストに載りません。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>A number (such as 12) or a Roman numeral (such as xiv).</source>
        <translation>数字（例：12）かローマ数字（例：xiv）</translation>
    </message>
    <message>
        <source>Page number :</source>
        <translation>ページ番号：</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>The page labels have changes that are not taken into the book.
Throw them away?</source>
        <translation>ページラベルに本へ反映していない変更があります。
変更を破棄しますか？</translation>
    </message>
</context>
<context>
    <name>PageNumberItemsView</name>
    <message>
        <source>Page:</source>
        <translation>ページ:</translation>
    </message>
</context>
<context>
    <name>Pdf2ImageConverter</name>
    <message>
        <source>File not found.</source>
        <translation>ファイルが見つかりません。</translation>
    </message>
    <message>
        <source>Invalid file format.</source>
        <translation>ファイル形式が正しくありません。</translation>
    </message>
    <message>
        <source>Incorrect password.</source>
        <translation>パスワードが違います。</translation>
    </message>
    <message>
        <source>Unsupported security scheme.</source>
        <translation>対応していない暗号化方式です。</translation>
    </message>
    <message>
        <source>Unknown Error.</source>
        <translation>不明なエラーです。</translation>
    </message>
</context>
<context>
    <name>PictureLimit</name>
    <message>
        <source>its size cannot be read</source>
        <translation>サイズを読み取れません</translation>
    </message>
    <message>
        <source>decoding its %1x%2 pixels whole would hold more than %3 MiB</source>
        <translation>%1x%2 ピクセル全体の読み込みには %3 MiB を超えるメモリが必要です</translation>
    </message>
    <message>
        <source>%1x%2 pixels is %3 megapixels, more than the %4 megapixels (%5x%5 pixels) a picture in a book may have; scale it down to make the book</source>
        <translation>%1x%2 ピクセル（%3 メガピクセル）は、本に収録できる画像の上限 %4 メガピクセル（%5x%5 ピクセル）を超えています。縮小すれば本を作成できます</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>はい(&amp;Y)</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>いいえ(&amp;N)</translation>
    </message>
</context>
<context>
    <name>RawHtmlSanitizer</name>
    <message>
        <source>Raw HTML in %1, line %2: %3</source>
        <translation>%1 の %2 行目の HTML: %3</translation>
    </message>
    <message>
        <source>Raw HTML in %1: %2</source>
        <translation>%1 の HTML: %2</translation>
    </message>
    <message>
        <source>the HTML is nested deeper than %1 levels; the deeper start tags were left out, their content was kept</source>
        <translation>HTML の入れ子が %1 段を超えています。それより深い開始タグは除き、中身は残しました</translation>
    </message>
    <message>
        <source>the HTML is too large or too complex to read</source>
        <translation>HTML が大きすぎるか複雑すぎて読み込めません</translation>
    </message>
    <message>
        <source>the attribute &quot;%1&quot; names no element it may name on its page (&quot;%2&quot;); it was left out</source>
        <translation>属性 &quot;%1&quot; はそのページで指せる要素を指していないため (&quot;%2&quot;)、除きました</translation>
    </message>
</context>
<context>
    <name>RawHtmlSanitizer::Private</name>
    <message>
        <source>the element &lt;%1&gt; cannot stand where it was written in an EPUB page; it was left out</source>
        <translation>要素 &lt;%1&gt; は EPUB のページで書かれた位置に置けないため、除きました</translation>
    </message>
    <message>
        <source>the element &lt;%1&gt; cannot be in an EPUB page; it was left out with its content</source>
        <translation>要素 &lt;%1&gt; は EPUB のページに置けないため、中身ごと除きました</translation>
    </message>
    <message>
        <source>the element &lt;%1&gt; cannot stand where it was written in an EPUB page; its content was kept</source>
        <translation>要素 &lt;%1&gt; は EPUB のページで書かれた位置に置けないため、要素は除き、中身は残しました</translation>
    </message>
    <message>
        <source>the element &lt;%1&gt; cannot be in an EPUB page; its content was kept</source>
        <translation>要素 &lt;%1&gt; は EPUB のページに置けないため、要素は除き、中身は残しました</translation>
    </message>
    <message>
        <source>the element &lt;%1&gt; cannot stand where it was written in an EPUB page; it became &lt;%2&gt;</source>
        <translation>要素 &lt;%1&gt; は EPUB のページで書かれた位置に置けないため、&lt;%2&gt; にしました</translation>
    </message>
    <message>
        <source>the element &lt;%1&gt; has no source the book can carry; it was left out, its content was kept</source>
        <translation>要素 &lt;%1&gt; には本に入れられるソースがありません。要素は除き、中身は残しました</translation>
    </message>
    <message>
        <source>a style declaration that loads or runs something was left out (&quot;%1&quot;)</source>
        <translation>何かを読み込むか実行するスタイル宣言を除きました (&quot;%1&quot;)</translation>
    </message>
    <message>
        <source>the attribute &quot;%1&quot; cannot be in an EPUB page; it was left out</source>
        <translation>属性 &quot;%1&quot; は EPUB のページに置けないため、除きました</translation>
    </message>
    <message>
        <source>the attribute &quot;%1&quot; has a value an EPUB page does not take (&quot;%2&quot;); it was left out</source>
        <translation>属性 &quot;%1&quot; の値は EPUB のページで使えないため (&quot;%2&quot;)、除きました</translation>
    </message>
    <message>
        <source>the address &quot;%2&quot; in the attribute &quot;%1&quot; cannot be in the book; it was left out</source>
        <translation>属性 &quot;%1&quot; のアドレス &quot;%2&quot; は本に入れられないため、除きました</translation>
    </message>
    <message>
        <source>the picture &quot;%1&quot; is not taken into the book; its alternative text is shown instead</source>
        <translation>画像 &quot;%1&quot; は本に入れず、代わりに代替テキストを表示します</translation>
    </message>
    <message>
        <source>a style attribute was left out (&quot;%1&quot;)</source>
        <translation>style 属性を除きました (&quot;%1&quot;)</translation>
    </message>
    <message>
        <source>text of a style attribute that CSS reads as no declaration was left out (&quot;%1&quot;)</source>
        <translation>style 属性のうち CSS が宣言として読めない部分を除きました (&quot;%1&quot;)</translation>
    </message>
    <message>
        <source>the property &quot;%1&quot;, which EPUB forbids, was left out of a style attribute (&quot;%2&quot;)</source>
        <translation>EPUB で禁じられているプロパティ &quot;%1&quot; を style 属性から除きました (&quot;%2&quot;)</translation>
    </message>
    <message>
        <source>the element &lt;%1&gt; lacks the attribute &quot;%2&quot; an EPUB page requires; its content was kept</source>
        <translation>要素 &lt;%1&gt; には EPUB のページで必須の属性 &quot;%2&quot; がないため、要素は除き、中身は残しました</translation>
    </message>
    <message>
        <source>the element &lt;%1&gt; lacks the attribute &quot;%2&quot; an EPUB page requires; it became &lt;%3&gt;</source>
        <translation>要素 &lt;%1&gt; には EPUB のページで必須の属性 &quot;%2&quot; がないため、&lt;%3&gt; にしました</translation>
    </message>
    <message>
        <source>the attribute &quot;%1&quot; cannot be on &lt;%2&gt; where it was written in an EPUB page; it was left out</source>
        <translation>属性 &quot;%1&quot; は EPUB のページで書かれた位置の &lt;%2&gt; に置けないため、除きました</translation>
    </message>
    <message>
        <source>the element &lt;%1&gt; lacks the attribute &quot;%2&quot; an EPUB page requires; an empty one was supplied</source>
        <translation>要素 &lt;%1&gt; には EPUB のページで必須の属性 &quot;%2&quot; がないため、空の属性を補いました</translation>
    </message>
    <message>
        <source>the element &lt;%1&gt; must hold &lt;%2&gt;; an empty one was supplied</source>
        <translation>要素 &lt;%1&gt; には &lt;%2&gt; が必要なため、空の &lt;%2&gt; を補いました</translation>
    </message>
    <message>
        <source>the content of &lt;%1&gt; was put in the order an EPUB page takes</source>
        <translation>要素 &lt;%1&gt; の中身を EPUB のページで使える順に並べ替えました</translation>
    </message>
</context>
<context>
    <name>RecentList</name>
    <message>
        <source>Recent projects</source>
        <translation>最近使ったプロジェクト</translation>
    </message>
    <message>
        <source>&lt;No Title&gt;</source>
        <translation>&lt;タイトルなし&gt;</translation>
    </message>
</context>
<context>
    <name>ReportDigest</name>
    <message>
        <source>Repeated once more: %1</source>
        <translation>もう 1 回繰り返されました: %1</translation>
    </message>
    <message>
        <source>Repeated %1 more times: %2</source>
        <translation>ほかに %1 回繰り返されました: %2</translation>
    </message>
    <message>
        <source>And %1 more like it: %2</source>
        <translation>ほかに同様のものが %1 件あります: %2</translation>
    </message>
</context>
<context>
    <name>SelectBookType</name>
    <message>
        <source>Select book type</source>
        <translation>書籍の種類を選んでください</translation>
    </message>
    <message>
        <source>The book is mainly text.</source>
        <translation>主に文章の書籍</translation>
    </message>
    <message>
        <source>The book is mainly pictures or photos.</source>
        <translation>主にイラストや写真の書籍</translation>
    </message>
    <message>
        <source>Novels, how-to books and the like
Reflowable (*.docx, *.txt, *.md)</source>
        <translation>小説、実用書など
リフロー (*.docx, *.txt, *.md)</translation>
    </message>
    <message>
        <source>Manga, picture books, magazines and the like
Pre-paginated (*.png, *.jpg, *.pdf)</source>
        <translation>漫画、絵本、雑誌など
固定レイアウト (*.png, *.jpg, *.pdf)</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>縦書き</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>横書き</translation>
    </message>
</context>
<context>
    <name>SettingDialog</name>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>EpubCheck path :</source>
        <translation>EpubCheck のパス：</translation>
    </message>
    <message>
        <source>Select epubcheck.jar</source>
        <translation>epubcheck.jar を選択</translation>
    </message>
    <message>
        <source>Checker (epubcheck.jar)</source>
        <translation>チェッカー (epubcheck.jar)</translation>
    </message>
    <message>
        <source>Download: &lt;a href=&apos;%1&apos;&gt;%1&lt;/a&gt;</source>
        <translation>入手先：&lt;a href=&apos;%1&apos;&gt;%1&lt;/a&gt;</translation>
    </message>
    <message>
        <source>KindleGen path :</source>
        <translation>KindleGen のパス：</translation>
    </message>
    <message>
        <source>Select kindlegen.exe</source>
        <translation>kindlegen.exe を選択</translation>
    </message>
    <message>
        <source>Tool (kindlegen.exe)</source>
        <translation>ツール (kindlegen.exe)</translation>
    </message>
    <message>
        <source>7-Zip path :</source>
        <translation>7-Zip のパス：</translation>
    </message>
    <message>
        <source>Select 7z</source>
        <translation>7z を選択</translation>
    </message>
    <message>
        <source>Tool (7z.exe)</source>
        <translation>ツール (7z.exe)</translation>
    </message>
    <message>
        <source>Tool (7z)</source>
        <translation>ツール (7z)</translation>
    </message>
    <message>
        <source>(Needed for Word documents that hold sound or video.)</source>
        <translation>（音声や動画を含む Word 文書の変換に必要です）</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>編集</translation>
    </message>
    <message>
        <source>Book defaults:</source>
        <translation>書籍の既定値：</translation>
    </message>
    <message>
        <source>Style :</source>
        <translation>スタイル：</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>デフォルト</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>マテリアル</translation>
    </message>
    <message>
        <source>Takes effect when Tavu starts again.</source>
        <translation>Tavu の次回起動から使われます。</translation>
    </message>
    <message>
        <source>Tovalinde</source>
        <translation>トヴァリンデ</translation>
    </message>
    <message>
        <source>Sans-serif fonts:</source>
        <translation>ゴシック体：</translation>
    </message>
</context>
<context>
    <name>SortCautionDialog</name>
    <message>
        <source>Sort</source>
        <translation>並べ替え</translation>
    </message>
    <message>
        <source>Order</source>
        <translation>順序</translation>
    </message>
    <message>
        <source>Ascending</source>
        <translation>昇順</translation>
    </message>
    <message>
        <source>Descending</source>
        <translation>降順</translation>
    </message>
    <message>
        <source>* The cover page is always first.</source>
        <translation>※ 表紙は常に先頭になります。</translation>
    </message>
    <message>
        <source>* Sorting removes the contents page and the blank pages.</source>
        <translation>※ 並べ替えると、目次ページと空白ページは取り除かれます。</translation>
    </message>
</context>
<context>
    <name>TavuMain</name>
    <message>
        <source>untitled.tavu</source>
        <translation>無題.tavu</translation>
    </message>
    <message>
        <source>No update was found.</source>
        <translation>アップデートはありません。</translation>
    </message>
    <message>
        <source>The book has changes that are not saved.
Start a new book without saving them?</source>
        <translation>書籍に保存していない変更があります。
保存せずに新しい書籍を作りますか？</translation>
    </message>
    <message>
        <source>The book has changes that are not saved.
Open another book without saving them?</source>
        <translation>書籍に保存していない変更があります。
保存せずに別の書籍を開きますか？</translation>
    </message>
    <message>
        <source>The book has changes that are not saved.
Close without saving them?</source>
        <translation>書籍に保存していない変更があります。
保存せずに閉じますか？</translation>
    </message>
    <message>
        <source>The book&apos;s style sheet lies beside its project file and is named after it: save the project file first.</source>
        <translation>書籍のスタイルシートはプロジェクトファイルと同じフォルダーに、プロジェクトファイルと同じ名前で置かれます。先にプロジェクトファイルを保存してください。</translation>
    </message>
    <message>
        <source>The book&apos;s style sheet is not found:
%1

Make it from a template?</source>
        <translation>書籍のスタイルシートが見つかりません：
%1

テンプレートから作りますか？</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>スタート</translation>
    </message>
    <message>
        <source>Step1:Content</source>
        <translation>Step1:コンテンツ</translation>
    </message>
    <message>
        <source>Step2:Book</source>
        <translation>Step2:書籍</translation>
    </message>
    <message>
        <source>Step3:Make</source>
        <translation>Step3:作成</translation>
    </message>
    <message>
        <source>Select project file</source>
        <translation>プロジェクトファイルを選択</translation>
    </message>
    <message>
        <source>Project file (*.tavu)</source>
        <translation>プロジェクトファイル (*.tavu)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>すべてのファイル (*)</translation>
    </message>
    <message>
        <source>The spread preview is only for pre-paginated books.
Change the book layout to Pre-paginated?</source>
        <translation>見開きプレビューは固定レイアウトの書籍でのみ使えます。
書籍のレイアウトを固定レイアウトに変更しますか？</translation>
    </message>
    <message>
        <source>The project file is not found:
%1

Remove it from the recent list?</source>
        <translation>プロジェクトファイルが見つかりません：
%1

最近使ったファイルの一覧から削除しますか？</translation>
    </message>
    <message>
        <source>The project file could not be loaded:
%1

%2</source>
        <translation>プロジェクトファイルを読み込めませんでした：
%1

%2</translation>
    </message>
    <message>
        <source>The project file is not found:
%1</source>
        <translation>プロジェクトファイルが見つかりません：
%1</translation>
    </message>
    <message>
        <source>The project file could not be saved: the file cannot be written.
%1

Save it in another place with Save as?</source>
        <translation>プロジェクトファイルを保存できませんでした：ファイルを書き込めません。
%1

「名前を付けて保存」で別の場所に保存しますか？</translation>
    </message>
    <message>
        <source>The project file could not be saved: its folder is not found.
%1

Save it in another place with Save as?</source>
        <translation>プロジェクトファイルを保存できませんでした：フォルダーが見つかりません。
%1

「名前を付けて保存」で別の場所に保存しますか？</translation>
    </message>
    <message>
        <source>The book is still being made.
Close Tavu once the run has ended.</source>
        <translation>書籍を作成中です。
作成が終わってから Tavu を閉じてください。</translation>
    </message>
    <message>
        <source>The project file could not be loaded:
%1

%2

Remove it from the recent list?</source>
        <translation>プロジェクトファイルを読み込めませんでした：
%1

%2

最近使ったファイルの一覧から削除しますか？</translation>
    </message>
    <message>
        <source>The book&apos;s style sheet cannot be made:
%1</source>
        <translation>書籍のスタイルシートを作成できません：
%1</translation>
    </message>
    <message>
        <source>The font list has changes that are not saved.
Close without saving them?</source>
        <translation>フォント一覧に保存していない変更があります。
保存せずに閉じますか？</translation>
    </message>
    <message>
        <source>The defaults of this book type have changes that are not saved.
Close without saving them?</source>
        <translation>この書籍の種類の既定値に保存していない変更があります。
保存せずに閉じますか？</translation>
    </message>
</context>
<context>
    <name>TextLimit</name>
    <message>
        <source>The value of %1 is longer than %2 bytes.</source>
        <translation>%1 の値が %2 バイトを超えています。</translation>
    </message>
    <message>
        <source>The value of %1 in row %2 is longer than %3 bytes.</source>
        <translation>%2 行目の %1 の値が %3 バイトを超えています。</translation>
    </message>
</context>
<context>
    <name>TextReader</name>
    <message>
        <source>Image not taken into the book, its alt text is shown instead: %1</source>
        <translation>画像は本に入れず、代わりに代替テキストを表示します: %1</translation>
    </message>
</context>
<context>
    <name>TypesettingWindow</name>
    <message>
        <source>Spread preview</source>
        <translation>見開きプレビュー</translation>
    </message>
</context>
<context>
    <name>UpdateDetailsDialog</name>
    <message>
        <source>An update was found. Update now?</source>
        <translation>アップデートが見つかりました。今すぐアップデートしますか？</translation>
    </message>
    <message>
        <source>Tavu closes when the update starts: save your book first.</source>
        <translation>アップデートを始めると Tavu は終了します。先に書籍を保存してください。</translation>
    </message>
    <message>
        <source>%1 version %2 (%3 MB)</source>
        <translation>%1 バージョン %2 (%3 MB)</translation>
    </message>
</context>
<context>
    <name>WordFigureReader</name>
    <message>
        <source>A drawing of %1 x %2 pixels is too large; it is scaled down to %3 x %4 pixels.</source>
        <translation>%1 x %2 ピクセルの図形は大きすぎるため、%3 x %4 ピクセルに縮小します。</translation>
    </message>
    <message>
        <source>A linked picture is left out of the book: %1</source>
        <translation>リンクされた画像は本に入れません: %1</translation>
    </message>
    <message>
        <source>the package does not hold its file %1</source>
        <translation>パッケージにファイル %1 がありません</translation>
    </message>
    <message>
        <source>the SVG picture refers to other files</source>
        <translation>SVG 画像がほかのファイルを参照しています</translation>
    </message>
    <message>
        <source>%1 pictures are not carried, only JPEG and PNG pictures are</source>
        <translation>%1 画像は収録されません。収録できるのは JPEG と PNG の画像だけです</translation>
    </message>
    <message>
        <source>The picture &quot;%1&quot; is left out of the book: %2.</source>
        <translation>画像「%1」を本から省きました: %2。</translation>
    </message>
    <message>
        <source>The picture &quot;%1&quot; in %2 is left out of the book: %3.</source>
        <translation>%2の画像「%1」を本から省きました: %3。</translation>
    </message>
    <message>
        <source>in a text box in %1</source>
        <translation>%1のテキストボックス</translation>
    </message>
    <message>
        <source>in a text box</source>
        <translation>テキストボックス</translation>
    </message>
    <message>
        <source>its file %1 lies outside the package, and nothing outside it is read</source>
        <translation>ファイル %1 はパッケージの外にあり、パッケージの外は読み込みません</translation>
    </message>
    <message>
        <source>The medium &quot;%1&quot; of the picture &quot;%2&quot; is left out of the book: a document names only files beside it, inside its folder.</source>
        <translation>画像「%2」のメディア「%1」を本から省きました: 文書から参照できるのは、文書と同じフォルダーの中のファイルだけです。</translation>
    </message>
</context>
<context>
    <name>WordLeftOut</name>
    <message>
        <source>The file &quot;%1&quot; that an INCLUDEPICTURE field names is not read: the book keeps only the result saved with the field.</source>
        <translation>INCLUDEPICTURE フィールドが指すファイル「%1」は読み込みません: 本にはフィールドとともに保存された結果だけが入ります。</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; that an INCLUDETEXT field names is not read: the book keeps only the result saved with the field.</source>
        <translation>INCLUDETEXT フィールドが指すファイル「%1」は読み込みません: 本にはフィールドとともに保存された結果だけが入ります。</translation>
    </message>
    <message>
        <source>The imported content &quot;%1&quot; (altChunk) is left out of the book: Word takes it into the text only when it opens the document; open and save it in Word to keep it.</source>
        <translation>取り込まれた内容「%1」(altChunk) を本から省きました: Word は文書を開くときにだけこれを本文に取り込みます。残すには Word で開いて保存してください。</translation>
    </message>
    <message>
        <source>The subdocument &quot;%1&quot; is left out of the book: the files of a master document are not read.</source>
        <translation>サブ文書「%1」を本から省きました: グループ文書のファイルは読み込みません。</translation>
    </message>
    <message>
        <source>The linked object &quot;%1&quot; is left out of the book: linked files are not read.</source>
        <translation>リンクされたオブジェクト「%1」を本から省きました: リンク先のファイルは読み込みません。</translation>
    </message>
</context>
<context>
    <name>WordNumberingReader</name>
    <message>
        <source>List %1 counts past %2 in letters: its labels are numbers from there.</source>
        <translation>リスト %1 は文字による番号で %2 を超えるため、そこから先の番号は数字になります。</translation>
    </message>
</context>
<context>
    <name>WordReader</name>
    <message>
        <source>Cannot unpack the Word file: %1</source>
        <translation>Word ファイルを展開できません: %1</translation>
    </message>
    <message>
        <source>The package is damaged or holds entries that cannot be unpacked safely.</source>
        <translation>パッケージが壊れているか、安全に展開できない項目を含んでいます。</translation>
    </message>
    <message>
        <source>The file is not a Word document (it is not a ZIP archive).</source>
        <translation>Word文書ではありません(ZIPアーカイブではありません)。</translation>
    </message>
    <message>
        <source>The package holds no Word main document part.</source>
        <translation>パッケージにWordの本文パートがありません。</translation>
    </message>
    <message>
        <source>The main document part of the package cannot be read.</source>
        <translation>パッケージの本文パートを読み込めません。</translation>
    </message>
    <message>
        <source>The main document part of the package cannot be read: %1.</source>
        <translation>パッケージの本文パートを読み込めません: %1。</translation>
    </message>
    <message>
        <source>%1 at line %2</source>
        <translation>%2 行目: %1</translation>
    </message>
    <message>
        <source>The package is damaged or holds entries that cannot be unpacked safely: %1.</source>
        <translation>パッケージが壊れているか、安全に展開できないエントリを含んでいます：%1。</translation>
    </message>
    <message>
        <source>It is an OLE compound file, as an older Word document (.doc) is; save it as a Word Document (.docx).</source>
        <translation>古い Word 文書 (.doc) と同じ OLE 複合ファイルです。Word 文書 (.docx) として保存してください。</translation>
    </message>
    <message>
        <source>It is saved as Strict Open XML, which is not read: save it in Word as a Word Document (.docx).</source>
        <translation>読み込めない Strict Open XML 形式で保存されています。Word で Word 文書 (.docx) として保存してください。</translation>
    </message>
    <message>
        <source>the part %1 is a folder of other entries</source>
        <translation>パーツ %1 は他のエントリのフォルダーになっています</translation>
    </message>
    <message>
        <source>the part %1 is missing</source>
        <translation>パーツ %1 がありません</translation>
    </message>
    <message>
        <source>the part %1 declares entities</source>
        <translation>パーツ %1 はエンティティを宣言しています</translation>
    </message>
    <message>
        <source>the part %1 is not well-formed XML (line %2, column %3)</source>
        <translation>パーツ %1 は整形式の XML ではありません（%2 行 %3 列）</translation>
    </message>
    <message>
        <source>the part %1 is no Word main document (no document with a body)</source>
        <translation>パーツ %1 は Word のメイン文書ではありません（body を持つ document がありません）</translation>
    </message>
    <message>
        <source>The file is damaged or cut short: it starts as a Word document does, but its package cannot be read whole. Copying it again from where it came from may help.</source>
        <translation>ファイルが壊れているか、途中で切れています: Word文書と同じ形で始まっていますが、パッケージ全体を読み込めません。元の場所からもう一度コピーすると直ることがあります。</translation>
    </message>
    <message>
        <source>The package cannot be unpacked: %1.</source>
        <translation>パッケージを展開できません：%1。</translation>
    </message>
    <message>
        <source>it is encrypted with a password</source>
        <translation>パスワードで暗号化されています</translation>
    </message>
    <message>
        <source>The Word document is encrypted with a password and cannot be read: open it in Word, remove the password and save it without one as a Word Document (.docx).</source>
        <translation>この Word 文書はパスワードで暗号化されているため読めません。Word で開いてパスワードを解除し、パスワードなしの Word 文書 (.docx) として保存してください。</translation>
    </message>
</context>
<context>
    <name>WordReaderCommon</name>
    <message>
        <source>The embedded object %1 could not be read.</source>
        <translation>埋め込みオブジェクト %1 を読み込めませんでした。</translation>
    </message>
    <message>
        <source>A linked picture is left out of the book: %1</source>
        <translation>リンクされた画像は本に入れません: %1</translation>
    </message>
    <message>
        <source>The part %1 is not read: it declares entities.</source>
        <translation>パーツ %1 は読み込みません: エンティティを宣言しています。</translation>
    </message>
    <message>
        <source>The part %1 is not read: %2.</source>
        <translation>パーツ %1 は読み込みません: %2。</translation>
    </message>
    <message>
        <source>A link field has no end, so it links every paragraph after it: %1 (begun in paragraph %2: &quot;%3&quot;)</source>
        <translation>リンクフィールドに終わりがないため、それ以降のすべての段落がリンクになります: %1 (%2 段落目から: &quot;%3&quot;)</translation>
    </message>
    <message>
        <source>The embedded object %1 is left out: no 7-Zip program was found; set its path.</source>
        <translation>埋め込みオブジェクト %1 を省きました: 7-Zip が見つかりません。そのパスを設定してください。</translation>
    </message>
    <message>
        <source>The embedded object %1 is left out: the 7-Zip program %2 is not there.</source>
        <translation>埋め込みオブジェクト %1 を省きました: 7-Zip のプログラム %2 がありません。</translation>
    </message>
    <message>
        <source>a footnote</source>
        <translation>脚注</translation>
    </message>
    <message>
        <source>an endnote</source>
        <translation>文末脚注</translation>
    </message>
    <message>
        <source>paragraph %1</source>
        <translation>%1 段落目</translation>
    </message>
    <message>
        <source>in %1</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>at the start of the document</source>
        <translation>文書の先頭</translation>
    </message>
    <message>
        <source>after paragraph %1</source>
        <translation>%1 段落目の後</translation>
    </message>
    <message>
        <source>A link in %1 has no address: its words are kept, without the link.</source>
        <translation>%1のリンクにはアドレスがありません: 文字はそのまま残し、リンクにはしません。</translation>
    </message>
    <message>
        <source>The chart &quot;%1&quot; in %2 is left out of the book: charts are not carried.</source>
        <translation>%2のグラフ「%1」を本から省きました: グラフは本に入りません。</translation>
    </message>
    <message>
        <source>Its title: &quot;%1&quot;.</source>
        <translation>タイトル:「%1」。</translation>
    </message>
    <message>
        <source>The SmartArt diagram &quot;%1&quot; in %2 is left out of the book: SmartArt is not carried.</source>
        <translation>%2の SmartArt「%1」を本から省きました: SmartArt は本に入りません。</translation>
    </message>
    <message>
        <source>Its text: &quot;%1&quot;.</source>
        <translation>文字:「%1」。</translation>
    </message>
    <message>
        <source>MathType formula</source>
        <translation>MathType の数式</translation>
    </message>
    <message>
        <source>Equation Editor formula</source>
        <translation>数式エディターの数式</translation>
    </message>
    <message>
        <source>Excel chart</source>
        <translation>Excel のグラフ</translation>
    </message>
    <message>
        <source>Excel worksheet</source>
        <translation>Excel のワークシート</translation>
    </message>
    <message>
        <source>PowerPoint slide</source>
        <translation>PowerPoint のスライド</translation>
    </message>
    <message>
        <source>PowerPoint presentation</source>
        <translation>PowerPoint のプレゼンテーション</translation>
    </message>
    <message>
        <source>Visio drawing</source>
        <translation>Visio の図面</translation>
    </message>
    <message>
        <source>Paint picture</source>
        <translation>ペイントの画像</translation>
    </message>
    <message>
        <source>Word document</source>
        <translation>Word 文書</translation>
    </message>
    <message>
        <source>PDF document</source>
        <translation>PDF 文書</translation>
    </message>
    <message>
        <source>packaged file</source>
        <translation>パッケージされたファイル</translation>
    </message>
    <message>
        <source>object</source>
        <translation>オブジェクト</translation>
    </message>
    <message>
        <source>The embedded %1 in %2 is not carried: the book shows the picture Word shows for it.</source>
        <translation>%2にある埋め込みオブジェクト %1 は本に入りません: Word が表示する画像を代わりに載せました。</translation>
    </message>
    <message>
        <source>The embedded %1 in %2 is left out of the book: embedded objects are not carried.</source>
        <translation>%2にある埋め込みオブジェクト %1 を本から省きました: 埋め込みオブジェクトは本に入りません。</translation>
    </message>
    <message>
        <source>Microsoft Graph chart</source>
        <translation>Microsoft Graph のグラフ</translation>
    </message>
    <message>
        <source>The embedded %1 in %2 is left out of the book: embedded objects are not carried, nor is the picture Word shows for it (%3).</source>
        <translation>%2にある埋め込みオブジェクト %1 を本から省きました: 埋め込みオブジェクトは本に入らず、Word が表示する画像も入りません (%3)。</translation>
    </message>
    <message>
        <source>The Symbol font character %1 (code %2) in %3 has no standard character: the book keeps it as a private-use character, which readers show as a blank.</source>
        <translation>%3にある Symbol フォントの文字 %1 (コード %2) には対応する標準の文字がありません: 私用領域の文字のまま本に入り、リーダーでは空白として表示されます。</translation>
    </message>
    <message>
        <source>The picture &quot;%1&quot; in %2 is left out of the book: pictures in a text box are not carried.</source>
        <translation>%2の画像「%1」を本から省きました: テキストボックスの中の画像は本に入りません。</translation>
    </message>
    <message>
        <source>The formula in %1 is left out of the book: formulas in a text box are not carried.</source>
        <translation>%1にある数式を本から省きました: テキストボックスの中の数式は本に入りません。</translation>
    </message>
    <message>
        <source>a text box in %1</source>
        <translation>%1のテキストボックス</translation>
    </message>
    <message>
        <source>The footnote referred to in %1 is left out of the book with its reference: notes in a text box are not carried.</source>
        <translation>%1で参照している脚注を参照ごと本から省きました: テキストボックスの中の注は本に入りません。</translation>
    </message>
    <message>
        <source>The endnote referred to in %1 is left out of the book with its reference: notes in a text box are not carried.</source>
        <translation>%1で参照している文末脚注を参照ごと本から省きました: テキストボックスの中の注は本に入りません。</translation>
    </message>
    <message>
        <source>pictures in a text box are not carried</source>
        <translation>テキストボックスの中の画像は本に入りません</translation>
    </message>
    <message>
        <source>The %1 font character %2 (code %3) in %4 is not turned into a standard character: the book keeps it as a private-use character, which readers show as a blank.</source>
        <translation>%4にある %1 フォントの文字 %2 (コード %3) は標準の文字に置き換えられません: 私用領域の文字のまま本に入り、リーダーでは空白として表示されます。</translation>
    </message>
</context>
<context>
    <name>WordRelationshipsReader</name>
    <message>
        <source>The relationship %1 of %2 leads outside the package and is ignored: %3</source>
        <translation>%2 のリレーションシップ %1 はパッケージの外を指しているため無視します: %3</translation>
    </message>
    <message>
        <source>The relationship %1 of %2 names a part that is missing from the package and is ignored: %3</source>
        <translation>%2 のリレーションシップ %1 はパッケージにないパーツを指しているため、無視します: %3</translation>
    </message>
</context>
<context>
    <name>WordXml</name>
    <message>
        <source>The part %1 is too large to read (%2 MB; at most %3 MB are read).</source>
        <translation>パーツ %1 は大きすぎて読み込めません (%2 MB。読み込めるのは %3 MB までです)。</translation>
    </message>
    <message>
        <source>Content %1 that only newer versions of Word show (it requires &quot;%2&quot;) is left out of the book: it has no other version to show instead.</source>
        <translation>%1にある、新しいバージョンの Word だけが表示する内容 (必要とするもの:「%2」) を本から省きました: 代わりに表示する別の版がありません。</translation>
    </message>
    <message>
        <source>The element &quot;%1&quot; %2 is not known: it is left out of the book with all it holds.</source>
        <translation>%2にある要素「%1」は不明なため、中身ごと本から省きました。</translation>
    </message>
    <message>
        <source>The date part &quot;%1&quot; %2 is left out of the book: Word shows there the date of the day it shows the document.</source>
        <translation>%2にある日付の部分「%1」を本から省きました: Word はそこに、文書を表示する日の日付を表示します。</translation>
    </message>
</context>
</TS>
