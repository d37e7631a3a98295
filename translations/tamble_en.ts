<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>CommandLine</name>
    <message>
        <source>--%1 は --render と一緒に使います</source>
        <translation>--%1 can only be used with --render</translation>
    </message>
    <message>
        <source>--render にモデルファイルを指定してください</source>
        <translation>--render needs a model file</translation>
    </message>
    <message>
        <source>--render には --seconds で秒数を指定してください</source>
        <translation>--render needs --seconds to say how long to play</translation>
    </message>
    <message>
        <source>--render には --output で書き出すファイルを指定してください</source>
        <translation>--render needs --output to name the file to write</translation>
    </message>
    <message>
        <source>--seconds の値 &quot;%1&quot; は使えません (%2 から %3 までの秒数を指定してください)</source>
        <translation>cannot use &quot;%1&quot; for --seconds (give a number of seconds from %2 to %3)</translation>
    </message>
    <message>
        <source>--output の拡張子は .mid .wav .flac .ogg のどれかにしてください: %1</source>
        <translation>the --output file must end in .mid, .wav, .flac or .ogg: %1</translation>
    </message>
    <message>
        <source>--settings に設定ファイルを指定してください</source>
        <translation>--settings needs a settings file</translation>
    </message>
    <message>
        <source>タンブル: ボールとゴムひもで音楽を奏でるおもちゃ</source>
        <translation>Tamble: a toy that makes music with balls and rubber strings</translation>
    </message>
    <message>
        <source>この説明を表示して終了します。</source>
        <translation>Displays this help and exits.</translation>
    </message>
    <message>
        <source>バージョンを表示して終了します。</source>
        <translation>Displays the version and exits.</translation>
    </message>
    <message>
        <source>窓を開かずにモデルファイルを演奏して、--output のファイルに書き出します。音の出る装置も画面もいりません。</source>
        <translation>Plays the model file without opening a window and writes what it plays to the --output file. Needs neither a sound device nor a display.</translation>
    </message>
    <message>
        <source>--render で演奏する秒数 (50 ミリ秒ごとに 1 ステップ)。</source>
        <translation>How many seconds --render plays (one step every 50 milliseconds).</translation>
    </message>
    <message>
        <source>--render の書き出し先。拡張子で形式を選びます: .mid (MIDI)、.wav、.flac、.ogg。</source>
        <translation>The file --render writes. Its extension chooses the format: .mid (MIDI), .wav, .flac or .ogg.</translation>
    </message>
    <message>
        <source>--render で使う設定ファイル。省略するといつもの設定ファイルを読みます (書き込みはしません)。</source>
        <translation>The settings file --render plays with. Without it, the usual settings file is read (never written).</translation>
    </message>
    <message>
        <source>表示する言語: ja (日本語) または en (英語)。環境変数 TAMBLE_LANG と設定ファイルの Language より優先します。</source>
        <translation>The language of the interface: ja (Japanese) or en (English). Takes precedence over the environment variable TAMBLE_LANG and the Language of the settings file.</translation>
    </message>
    <message>
        <source>不明な引数です: %1</source>
        <translation>unknown argument: %1</translation>
    </message>
    <message>
        <source>開くモデルファイル (省略すると前回のファイル)。</source>
        <translation>The model file to open (without it, the last one).</translation>
    </message>
</context>
<context>
    <name>CreationSettings</name>
    <message>
        <source>設定ファイル %1 の [%2] %3 の値 &quot;%4&quot; は数値として読めません。%3 には既定値を使います。</source>
        <translation>The value &quot;%4&quot; of [%2] %3 in the settings file %1 is not a number. %3 takes its default.</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>%1 に書き込めません: %2</source>
        <translation>Cannot write to %1: %2</translation>
    </message>
    <message>
        <source>%1 を書き出せません: 音を作る General MIDI の SoundFont が見つかりません (TAMBLE_SOUNDFONT で指定できます)</source>
        <translation>Cannot write %1: no General MIDI SoundFont to make the sound with was found (TAMBLE_SOUNDFONT can name one)</translation>
    </message>
    <message>
        <source>%1 を書き出せません: SoundFont %2 を読み込めません</source>
        <translation>Cannot write %1: cannot load the SoundFont %2</translation>
    </message>
    <message>
        <source>%1 を書き出せません: %2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
</context>
<context>
    <name>ExportCommand</name>
    <message>
        <source>まだ音が鳴っていないので、書き出す演奏がありません。
球を動かして音を鳴らしてから、もう一度選んでください。</source>
        <translation>Nothing has sounded yet, so there is no performance to export.
Move the balls until they play, then choose this again.</translation>
    </message>
    <message>
        <source>演奏を書き出す</source>
        <translation>Export Performance</translation>
    </message>
    <message>
        <source>演奏を書き出しています: %1</source>
        <translation>Exporting the performance: %1</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>%1 には書き出せません: 拡張子 .%2 の形式では書き出せません。
書き出せる形式: %3</source>
        <translation>Cannot export to %1: there is no kind of file with the extension .%2.
The kinds are: %3</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Tamble はもう動いています</source>
        <translation>Tamble is already running</translation>
    </message>
    <message>
        <source>Tamble はもう動いています。そのウィンドウを前に出しました</source>
        <translation>Tamble is already running; its window was brought to the front</translation>
    </message>
    <message>
        <source>Tamble はもう動いています。そのウィンドウを前に出し、%1 を開くよう頼みました</source>
        <translation>Tamble is already running; its window was brought to the front and asked to open %1</translation>
    </message>
</context>
<context>
    <name>ParameterWindow</name>
    <message>
        <source>減衰度</source>
        <translation>Damping</translation>
    </message>
    <message>
        <source>最高速</source>
        <translation>Max speed</translation>
    </message>
    <message>
        <source>紐長</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>紐堅さ</source>
        <translation>Stiffness</translation>
    </message>
    <message>
        <source>反発力</source>
        <translation>Repulsion</translation>
    </message>
    <message>
        <source>重力</source>
        <translation>Gravity</translation>
    </message>
    <message>
        <source>球直径</source>
        <translation>Ball size</translation>
    </message>
    <message>
        <source>揺さぶり</source>
        <translation>Shake</translation>
    </message>
    <message>
        <source>伸縮</source>
        <translation>Stretch</translation>
    </message>
    <message>
        <source>回転</source>
        <translation>Rotate</translation>
    </message>
</context>
<context>
    <name>PictureFile</name>
    <message>
        <source>画像が大きすぎます (%1 × %2)</source>
        <translation>the image is too large (%1 × %2)</translation>
    </message>
    <message>
        <source>ファイル名がありません</source>
        <translation>no file name</translation>
    </message>
    <message>
        <source>ファイルが見つかりません</source>
        <translation>file not found</translation>
    </message>
    <message>
        <source>ファイルを読み取れません</source>
        <translation>cannot read the file</translation>
    </message>
    <message>
        <source>対応していない画像形式です</source>
        <translation>unsupported image format</translation>
    </message>
    <message>
        <source>画像を復号できません (%1)</source>
        <translation>cannot decode the image (%1)</translation>
    </message>
    <message>
        <source>メモリが足りません</source>
        <translation>not enough memory</translation>
    </message>
</context>
<context>
    <name>Render</name>
    <message>
        <source>設定ファイル %1 を読めません</source>
        <translation>cannot read the settings file %1</translation>
    </message>
    <message>
        <source>モデルファイル %1 を読めません: ファイルがありません</source>
        <translation>cannot read the model file %1: no such file</translation>
    </message>
    <message>
        <source>モデルファイル %1 を読めません: %2</source>
        <translation>cannot read the model file %1: %2</translation>
    </message>
    <message>
        <source>%1 は %2 秒のあいだに音を鳴らしませんでした。ファイルは書いていません</source>
        <translation>%1 played no note in %2 seconds; no file was written</translation>
    </message>
    <message>
        <source>演奏が長すぎて覚えきれず、始めの部分は書き出していません</source>
        <translation>the performance was too long to keep whole; its beginning was not written</translation>
    </message>
    <message>
        <source>--output の %1 は演奏するモデルファイルそのものです。上書きしません</source>
        <translation>--output %1 is the model file being played; it is not overwritten</translation>
    </message>
    <message>
        <source>--output の %1 は設定ファイルそのものです。上書きしません</source>
        <translation>--output %1 is the settings file; it is not overwritten</translation>
    </message>
</context>
<context>
    <name>SoundWindow</name>
    <message>
        <source>なし</source>
        <translation>None</translation>
    </message>
    <message>
        <source>メジャー</source>
        <translation>Major</translation>
    </message>
    <message>
        <source>ナチュラルマイナー</source>
        <translation>Natural minor</translation>
    </message>
    <message>
        <source>メジャーペンタトニック</source>
        <translation>Major pentatonic</translation>
    </message>
    <message>
        <source>マイナーペンタトニック</source>
        <translation>Minor pentatonic</translation>
    </message>
    <message>
        <source>ブルース</source>
        <translation>Blues</translation>
    </message>
    <message>
        <source>ドリアン</source>
        <translation>Dorian</translation>
    </message>
    <message>
        <source>ホールトーン</source>
        <translation>Whole tone</translation>
    </message>
</context>
<context>
    <name>UserPrompts</name>
    <message>
        <source>%1 への変更を保存しますか？</source>
        <translation>Save changes to %1?</translation>
    </message>
    <message>
        <source>保存しないと、変更は失われます。</source>
        <translation>Your changes will be lost if you don&apos;t save them.</translation>
    </message>
    <message>
        <source>保存(&amp;S)</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>保存しない(&amp;N)</source>
        <translation>Do&amp;n&apos;t Save</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>(名前のないモデル)</source>
        <translation>(unnamed model)</translation>
    </message>
    <message>
        <source>%1 の保存されていない変更が残っています。</source>
        <translation>Unsaved changes to %1 were kept.</translation>
    </message>
    <message>
        <source>%1 に残した変更を復元しますか？</source>
        <translation>Restore the changes kept at %1?</translation>
    </message>
    <message>
        <source>復元する(&amp;R)</source>
        <translation>&amp;Restore</translation>
    </message>
    <message>
        <source>破棄する(&amp;D)</source>
        <translation>&amp;Discard</translation>
    </message>
</context>
<context>
    <name>tamble::AboutBox</name>
    <message>
        <source>ﾊﾞｰｼﾞｮﾝ情報</source>
        <translation>About Tamble</translation>
    </message>
    <message>
        <source>タンブル</source>
        <comment>the program&apos;s name in katakana, under its name in Latin letters</comment>
        <translation>Tamble</translation>
    </message>
    <message>
        <source>フリーソフトウェア</source>
        <translation>Free software</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Version %1.%2.%3</source>
        <translation>Version %1.%2.%3</translation>
    </message>
</context>
<context>
    <name>tamble::DesignWindow</name>
    <message>
        <source>ビットマップ (*.bmp) (*.bmp *.BMP)</source>
        <translation>Bitmap files (*.bmp *.BMP)</translation>
    </message>
    <message>
        <source>JPEGファイル(*.JPG) (*.JPG *.jpg *.JPEG *.jpeg)</source>
        <translation>JPEG files (*.JPG *.jpg *.JPEG *.jpeg)</translation>
    </message>
    <message>
        <source>PNGファイル(*.PNG) (*.PNG *.png)</source>
        <translation>PNG files (*.PNG *.png)</translation>
    </message>
    <message>
        <source>GIFファイル(*.GIF) (*.GIF *.gif)</source>
        <translation>GIF files (*.GIF *.gif)</translation>
    </message>
    <message>
        <source>デザイン</source>
        <translation>Design</translation>
    </message>
    <message>
        <source>配色(&amp;C)</source>
        <translation>&amp;Colors</translation>
    </message>
    <message>
        <source>背景</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>輪郭</source>
        <translation>Outline</translation>
    </message>
    <message>
        <source>内部</source>
        <translation>Fill</translation>
    </message>
    <message>
        <source>通常時</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>伸びた時</source>
        <translation>Stretched</translation>
    </message>
    <message>
        <source>縮んだ時</source>
        <translation>Squeezed</translation>
    </message>
    <message>
        <source>球</source>
        <translation>Ball</translation>
    </message>
    <message>
        <source>紐</source>
        <translation>String</translation>
    </message>
    <message>
        <source>背景画像(&amp;I)</source>
        <translation>Background &amp;image</translation>
    </message>
    <message>
        <source>有効</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>拡大</source>
        <translation>Stretch</translation>
    </message>
    <message>
        <source>最大化時にタイトルバーを隠す</source>
        <translation>Hide the title bar when maximized</translation>
    </message>
    <message>
        <source>背景画像の選択</source>
        <translation>Choose a Background Image</translation>
    </message>
    <message>
        <source>背景画像を読み込めません:
%1
(%2)</source>
        <translation>Cannot load the background image:
%1
(%2)</translation>
    </message>
</context>
<context>
    <name>tamble::HelpWindow</name>
    <message>
        <source>タンブル ヘルプ</source>
        <translation>Tamble Help</translation>
    </message>
    <message>
        <source>戻る</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>進む</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>目次</source>
        <translation>Contents</translation>
    </message>
    <message>
        <source>ブラウザで開く(&amp;B)</source>
        <translation>Open in &amp;Browser</translation>
    </message>
    <message>
        <source>ヘルプのページが見つかりません: %1</source>
        <translation>Help page not found: %1</translation>
    </message>
    <message>
        <source>ブラウザを開けませんでした。このページのファイル: %1</source>
        <translation>Could not open a browser. This page&apos;s file: %1</translation>
    </message>
</context>
<context>
    <name>tamble::IniFile</name>
    <message>
        <source>メモリが足りません</source>
        <translation>Not enough memory</translation>
    </message>
    <message>
        <source>%1 に書き込めません
%2</source>
        <translation>Cannot write to %1
%2</translation>
    </message>
    <message>
        <source>設定ファイル %1 は大きすぎる (%2 MB) ので読みませんでした。既定の設定を使います</source>
        <translation>The settings file %1 is too large (%2 MB) to be read; the default settings are used</translation>
    </message>
    <message>
        <source>設定ファイル %1 は大きすぎる (%2 MB) ので読みませんでした。
既定の設定で動かし、このファイルはそのまま残して書き換えません。</source>
        <translation>The settings file %1 is too large (%2 MB) to be a settings file, so it was not read.
Tamble runs with the default settings and leaves the file as it is.</translation>
    </message>
</context>
<context>
    <name>tamble::MainWindow</name>
    <message>
        <source>タンブル データファイル (*.dat *.DAT)</source>
        <translation>Tamble data files (*.dat *.DAT)</translation>
    </message>
    <message>
        <source>開く</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>サウンド(&amp;S)...</source>
        <translation>&amp;Sound...</translation>
    </message>
    <message>
        <source>パラメータ(&amp;P)...</source>
        <translation>&amp;Parameters...</translation>
    </message>
    <message>
        <source>デザイン(&amp;D)...</source>
        <translation>&amp;Design...</translation>
    </message>
    <message>
        <source>紐をつなぐ(&amp;J)</source>
        <translation>&amp;Join Strings</translation>
    </message>
    <message>
        <source>紐を切る(&amp;C)</source>
        <comment>mouse submenu: whether dragging a ball tears strings</comment>
        <translation>&amp;Cut Strings</translation>
    </message>
    <message>
        <source>紐を切る(&amp;C)</source>
        <comment>popup menu: cuts the selected string</comment>
        <translation>&amp;Cut String</translation>
    </message>
    <message>
        <source>ファイル(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>開く(&amp;O)...</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>上書き保存(&amp;S)</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>名前をつけて保存(&amp;A)...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>演奏を書き出す(&amp;E)...</source>
        <translation>&amp;Export Performance...</translation>
    </message>
    <message>
        <source>終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>設定(&amp;S)</source>
        <translation>&amp;Settings</translation>
    </message>
    <message>
        <source>マウス操作(&amp;M)</source>
        <translation>&amp;Mouse</translation>
    </message>
    <message>
        <source>言語 (Language)(&amp;L)</source>
        <translation>&amp;Language</translation>
    </message>
    <message>
        <source>日本語(&amp;J)</source>
        <translation>&amp;Japanese</translation>
    </message>
    <message>
        <source>English(&amp;E)</source>
        <translation>&amp;English</translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>目次(&amp;C)</source>
        <translation>&amp;Contents</translation>
    </message>
    <message>
        <source>バージョン情報(&amp;A)</source>
        <translation>&amp;About Tamble</translation>
    </message>
    <message>
        <source>球を追加(&amp;A)</source>
        <translation>&amp;Add Ball</translation>
    </message>
    <message>
        <source>球を削除(&amp;K)</source>
        <translation>Delete &amp;Ball</translation>
    </message>
    <message>
        <source>元のサイズに戻す(&amp;R)</source>
        <translation>&amp;Restore Window</translation>
    </message>
    <message>
        <source>球を追加</source>
        <translation>Add Ball</translation>
    </message>
    <message>
        <source>球を削除</source>
        <translation>Delete Ball</translation>
    </message>
    <message>
        <source>元に戻す(&amp;U)</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>やり直し(&amp;Y)</source>
        <translation>Red&amp;o</translation>
    </message>
    <message>
        <source>紐を切る</source>
        <translation>Cut String</translation>
    </message>
    <message>
        <source>一時停止(&amp;P)</source>
        <translation>&amp;Pause</translation>
    </message>
    <message>
        <source>MIDI入力「%1」が見つかりません。MIDI入力なしで始めます。</source>
        <translation>The MIDI input &quot;%1&quot; is not there. Tamble starts without a MIDI input.</translation>
    </message>
    <message>
        <source>&amp;3D化</source>
        <translation>&amp;3D Mode</translation>
    </message>
    <message>
        <source>残っていた変更は %1 に移しました。</source>
        <translation>The changes that were kept are now in %1.</translation>
    </message>
    <message>
        <source>復元</source>
        <translation>Restore</translation>
    </message>
</context>
<context>
    <name>tamble::MidiLearn</name>
    <message>
        <source>MIDIで操作を覚える</source>
        <translation>Learn MIDI control</translation>
    </message>
    <message>
        <source>MIDIの割り当てを外す</source>
        <translation>Forget MIDI control</translation>
    </message>
    <message>
        <source>MIDI: ノート %1 (チャンネル %2)</source>
        <translation>MIDI: note %1 (channel %2)</translation>
    </message>
    <message>
        <source>MIDI: CC %1 (チャンネル %2)</source>
        <translation>MIDI: CC %1 (channel %2)</translation>
    </message>
    <message>
        <source>MIDIのつまみを回すか、パッドを押してください。Escで取り消します。</source>
        <translation>Turn a knob or strike a pad on the MIDI controller. Escape cancels.</translation>
    </message>
</context>
<context>
    <name>tamble::ParameterWindow</name>
    <message>
        <source>止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>弱</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>中</source>
        <translation>Mid</translation>
    </message>
    <message>
        <source>強</source>
        <translation>High</translation>
    </message>
    <message>
        <source>伸</source>
        <translation>Grow</translation>
    </message>
    <message>
        <source>縮</source>
        <translation>Shrink</translation>
    </message>
    <message>
        <source>パラメータ</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>揺さぶり</source>
        <translation>Shake</translation>
    </message>
    <message>
        <source>回転</source>
        <translation>Rotate</translation>
    </message>
</context>
<context>
    <name>tamble::SoundWindow</name>
    <message>
        <source>内蔵シンセサイザー (FluidSynth)</source>
        <translation>Built-in synthesizer (FluidSynth)</translation>
    </message>
    <message>
        <source>仮想MIDIポート (Tamble)</source>
        <translation>Virtual MIDI port (Tamble)</translation>
    </message>
    <message>
        <source>サウンド設定</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>MIDIデバイス(&amp;D)</source>
        <translation>MIDI &amp;device</translation>
    </message>
    <message>
        <source>音色(&amp;T)</source>
        <translation>&amp;Instruments</translation>
    </message>
    <message>
        <source>伸びた時</source>
        <translation>Stretched</translation>
    </message>
    <message>
        <source>縮んだ時</source>
        <translation>Squeezed</translation>
    </message>
    <message>
        <source>ひょろひょろ</source>
        <translation>Pitch bend</translation>
    </message>
    <message>
        <source>音量</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>&lt;none&gt;</source>
        <translation>&lt;none&gt;</translation>
    </message>
    <message>
        <source>スケール(&amp;S)</source>
        <translation>&amp;Scale</translation>
    </message>
    <message>
        <source>キー(&amp;K)</source>
        <translation>&amp;Key</translation>
    </message>
    <message>
        <source>仮想MIDI入力 (Tamble)</source>
        <translation>Virtual MIDI input (Tamble)</translation>
    </message>
    <message>
        <source>テンポ</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>MIDIクロックを送る</source>
        <translation>Send MIDI clock</translation>
    </message>
    <message>
        <source>MIDI入力</source>
        <translation>MIDI input</translation>
    </message>
    <message>
        <source>外部クロックに従う</source>
        <translation>Follow external clock</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>None</translation>
    </message>
    <message>
        <source>MIDI入力「%1」を開けません。</source>
        <translation>The MIDI input &quot;%1&quot; cannot be opened.</translation>
    </message>
    <message>
        <source>MIDIクロックを待っています</source>
        <translation>Waiting for MIDI clock</translation>
    </message>
    <message>
        <source>受信中: %1 BPM</source>
        <translation>Incoming: %1 BPM</translation>
    </message>
    <message>
        <source>停止中: %1 BPM</source>
        <translation>Stopped: %1 BPM</translation>
    </message>
</context>
<context>
    <name>tamble::Translations</name>
    <message>
        <source>%1 の &quot;%2&quot; という言語はありません。日本語で表示します (ja か en を指定してください)</source>
        <translation>unknown language &quot;%2&quot; in %1; showing Japanese (use ja or en)</translation>
    </message>
</context>
<context>
    <name>tamble::UndoHistory</name>
    <message>
        <source>ドラッグ</source>
        <translation>Drag</translation>
    </message>
</context>
<context>
    <name>tamble::UserMessages</name>
    <message>
        <source>%1 を読み込めません
%2</source>
        <translation>Cannot read %1
%2</translation>
    </message>
    <message>
        <source>%1 に書き込めません
%2</source>
        <translation>Cannot write to %1
%2</translation>
    </message>
    <message>
        <source>%1 はモデルファイルではありません</source>
        <translation>%1 is not a Tamble model file</translation>
    </message>
</context>
</TS>
