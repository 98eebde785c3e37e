<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>AbstractIssueTracker</name>
    <message>
        <source>Open the list of outstanding issues</source>
        <translation>未解決の問題の一覧を開く</translation>
    </message>
    <message>
        <source>Show Issues...</source>
        <translation>問題を表示...</translation>
    </message>
</context>
<context>
    <name>AbstractScheduleView</name>
    <message>
        <source>Create schedule event here...</source>
        <translation>ここにスケジュールイベントを作成...</translation>
    </message>
    <message>
        <source>Remove preceding events</source>
        <translation>これより前のイベントを削除</translation>
    </message>
    <message>
        <source>Edit...</source>
        <translation>編集...</translation>
    </message>
    <message>
        <source>Duplicate... (%1 Drag)</source>
        <translation>複製... (%1 + ドラッグ)</translation>
    </message>
    <message>
        <source>Delete schedule event</source>
        <translation>スケジュールイベントを削除</translation>
    </message>
    <message>
        <source>Separate this instance</source>
        <translation>この回を切り離す</translation>
    </message>
    <message>
        <source>Delete this instance</source>
        <translation>この回を削除</translation>
    </message>
</context>
<context>
    <name>Advatek</name>
    <message>
        <source>Port %1</source>
        <translation>ポート %1</translation>
    </message>
</context>
<context>
    <name>ArchiveObjectModel</name>
    <message>
        <source>User</source>
        <translation>ユーザー</translation>
    </message>
    <message>
        <source>Access Level</source>
        <translation>アクセスレベル</translation>
    </message>
</context>
<context>
    <name>AstroTimeEdit</name>
    <message>
        <source>Nautical dawn</source>
        <translation>航海薄明の始まり</translation>
    </message>
    <message>
        <source>Civil dawn</source>
        <translation>市民薄明の始まり</translation>
    </message>
    <message>
        <source>Sunrise</source>
        <translation>日の出</translation>
    </message>
    <message>
        <source>Sunset</source>
        <translation>日の入り</translation>
    </message>
    <message>
        <source>Civil dusk</source>
        <translation>市民薄明の終わり</translation>
    </message>
    <message>
        <source>Nautical dusk</source>
        <translation>航海薄明の終わり</translation>
    </message>
    <message>
        <source> min</source>
        <translation> 分</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>オフセット</translation>
    </message>
</context>
<context>
    <name>ChangePasswordWidget</name>
    <message>
        <source>Enter old password</source>
        <translation>現在のパスワードを入力</translation>
    </message>
    <message>
        <source>Enter new password</source>
        <translation>新しいパスワードを入力</translation>
    </message>
    <message>
        <source>Re-enter new password</source>
        <translation>新しいパスワードを再入力</translation>
    </message>
    <message>
        <source>Incorrect password entered</source>
        <translation>パスワードが正しくありません</translation>
    </message>
    <message>
        <source>New passwords do not match</source>
        <translation>新しいパスワードが一致しません</translation>
    </message>
</context>
<context>
    <name>ControllerModel</name>
    <message>
        <source>Also claimed by the device at %1</source>
        <translation>%1 の機器もこのシリアル番号を名乗っています</translation>
    </message>
    <message>
        <source>Waiting for a free connection</source>
        <translation>空き接続を待っています</translation>
    </message>
    <message>
        <source>More controllers are reached at typed addresses than the open-files limit leaves room for. This one is connected as soon as another connection ends.</source>
        <translation>入力したアドレスで接続するコントローラーが、開けるファイル数の上限を超えています。このコントローラーは、他の接続が終わりしだい接続されます。</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>プロジェクト</translation>
    </message>
    <message>
        <source>Replication</source>
        <translation>レプリケーション</translation>
    </message>
    <message>
        <source>Controller</source>
        <translation>コントローラー</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>種類</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>シリアル番号</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>アドレス</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>オンライン</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>ステータス</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>ファームウェア</translation>
    </message>
    <message>
        <source>Correct Project</source>
        <translation>プロジェクトの一致</translation>
    </message>
    <message>
        <source>Correct Revision</source>
        <translation>リビジョンの一致</translation>
    </message>
    <message>
        <source>Location Data State</source>
        <translation>ロケーションデータの状態</translation>
    </message>
    <message>
        <source>Wrong Network</source>
        <translation>ネットワークが異なります</translation>
    </message>
    <message>
        <source>Wrong Firmware</source>
        <translation>ファームウェアが異なります</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>オフライン</translation>
    </message>
    <message>
        <source>All controllers are online</source>
        <translation>すべてのコントローラーがオンラインです</translation>
    </message>
    <message>
        <source>%1 of %2 controllers are online</source>
        <translation>%2 台中 %1 台のコントローラーがオンラインです</translation>
    </message>
    <message>
        <source>The controller&apos;s project is incorrect</source>
        <translation>コントローラーのプロジェクトが正しくありません</translation>
    </message>
    <message>
        <source>The controller&apos;s project revision is unknown</source>
        <translation>コントローラーのプロジェクトのリビジョンが不明です</translation>
    </message>
    <message>
        <source>The controller&apos;s project is revision %1, but revision %2 was expected</source>
        <translation>コントローラーのプロジェクトはリビジョン %1 ですが、リビジョン %2 が必要です</translation>
    </message>
    <message>
        <source>Correct</source>
        <translation>一致</translation>
    </message>
    <message>
        <source>Incorrect</source>
        <translation>不一致</translation>
    </message>
    <message>
        <source>Not loaded</source>
        <translation>未読み込み</translation>
    </message>
    <message>
        <source>Last load: %1</source>
        <translation>最終読み込み: %1</translation>
    </message>
    <message>
        <source>Logged out</source>
        <translation>ログアウト</translation>
    </message>
    <message>
        <source>Asks login</source>
        <translation>ログインが必要</translation>
    </message>
    <message>
        <source>The devices at %1 and %2 both answer for this controller, and nothing shows which one it is. Nothing is sent to either until you pick one with Use the Device at.</source>
        <translation>%1 と %2 のデバイスがどちらもこのコントローラーとして応答しており、どちらが本物か判別できません。「次のデバイスを使用」でどちらかを選ぶまで、どちらにも何も送信されません。</translation>
    </message>
    <message>
        <source>Two devices answer: %1 and %2</source>
        <translation>2 台のデバイスが応答: %1 と %2</translation>
    </message>
</context>
<context>
    <name>ControllerSyncManager</name>
    <message>
        <source>%1: the media file cannot be read.</source>
        <translation>%1: メディアファイルを読み込めません。</translation>
    </message>
    <message>
        <source>%1: its panorama is missing or has no area.</source>
        <translation>%1: パノラマが見つからないか、領域がありません。</translation>
    </message>
    <message>
        <source>%1: the video for the controller could not be made.</source>
        <translation>%1: コントローラー用のビデオを作成できませんでした。</translation>
    </message>
    <message>
        <source>%1: the video for the controller could not be made (%2).</source>
        <translation>%1: コントローラー用のビデオを作成できませんでした (%2)。</translation>
    </message>
    <message>
        <source>Some media could not be prepared for the controllers. The controllers that play it are not synced.</source>
        <translation>一部のメディアをコントローラー用に準備できませんでした。それを再生するコントローラーは同期されません。</translation>
    </message>
    <message>
        <source>The controllers %1 reach this computer at %2, where the sync server cannot listen. They are not synced.</source>
        <translation>コントローラー %1 は %2 でこのコンピューターに接続していますが、同期サーバーはこのアドレスで待ち受けできません。これらのコントローラーは同期されません。</translation>
    </message>
    <message>
        <source>Set the web server address in Preferences to an address of this computer that these controllers can reach.</source>
        <translation>環境設定で、Web サーバーのアドレスに、これらのコントローラーから到達できるこのコンピューターのアドレスを設定してください。</translation>
    </message>
    <message>
        <source>A sync is already being prepared; wait for it or stop it first.</source>
        <translation>同期はすでに準備中です。完了を待つか、先に停止してください。</translation>
    </message>
    <message>
        <source>The sync window could not be opened. Please restart %1 and retry.</source>
        <translation>同期ウィンドウを開けませんでした。%1 を再起動してからもう一度お試しください。</translation>
    </message>
    <message>
        <source>Preparing...</source>
        <translation>準備しています...</translation>
    </message>
    <message>
        <source>Syncing...</source>
        <translation>同期しています...</translation>
    </message>
    <message>
        <source>Failed to create required files.</source>
        <translation>必要なファイルを作成できませんでした。</translation>
    </message>
    <message>
        <source>If this message appears again, please restart %1 and retry.</source>
        <translation>このメッセージが再び表示される場合は、%1 を再起動してからもう一度お試しください。</translation>
    </message>
    <message>
        <source>Invalid server address specified.

Please enter a valid address or controllers on a routed network will fail to sync.
Remove the address if no controller is routed.</source>
        <translation>無効なサーバーアドレスが指定されています。

有効なアドレスを入力してください。入力しないと、ルーティングされたネットワーク上のコントローラーは同期に失敗します。
ルーティングされたコントローラーがない場合は、アドレスを削除してください。</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
</context>
<context>
    <name>ControllerSyncModel</name>
    <message>
        <source>This controller is offline</source>
        <translation>このコントローラーはオフラインです</translation>
    </message>
    <message>
        <source>This controller is running the wrong firmware</source>
        <translation>このコントローラーは異なるファームウェアを実行しています</translation>
    </message>
    <message>
        <source>This controller is on a different network</source>
        <translation>このコントローラーは別のネットワーク上にあります</translation>
    </message>
    <message>
        <source>This controller requires authentication</source>
        <translation>このコントローラーには認証が必要です</translation>
    </message>
    <message>
        <source>This controller is not running the correct project</source>
        <translation>このコントローラーは正しいプロジェクトを実行していません</translation>
    </message>
    <message>
        <source>This controller is not running the correct revision of the project</source>
        <translation>このコントローラーは正しいリビジョンのプロジェクトを実行していません</translation>
    </message>
    <message>
        <source>Building media for controller</source>
        <translation>コントローラー用のメディアを作成しています</translation>
    </message>
    <message>
        <source>Sync failed</source>
        <translation>同期に失敗しました</translation>
    </message>
    <message>
        <source>Sync timed out</source>
        <translation>同期がタイムアウトしました</translation>
    </message>
    <message>
        <source>Sync complete</source>
        <translation>同期が完了しました</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>シリアル番号</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>アドレス</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>ステータス</translation>
    </message>
    <message>
        <source>Syncing file %1 of %2</source>
        <translation>ファイルを同期しています (%1/%2)</translation>
    </message>
    <message>
        <source>The connection to the controller was lost</source>
        <translation>コントローラーとの接続が失われました</translation>
    </message>
    <message>
        <source>%1 (%2) runs revision %3 of the project, not revision %4: load revision %4 on the controller first, then sync again.</source>
        <translation>%1 (%2) はプロジェクトのリビジョン %4 ではなく %3 を実行しています。先にコントローラーにリビジョン %4 を読み込んでから、もう一度同期してください。</translation>
    </message>
</context>
<context>
    <name>ControllerSyncWidget</name>
    <message>
        <source>Controller Sync</source>
        <translation>コントローラーの同期</translation>
    </message>
    <message>
        <source>Start new programming at</source>
        <translation>新しいプログラムの開始時刻</translation>
    </message>
    <message>
        <source>Start new programming</source>
        <translation>新しいプログラムを開始</translation>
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
        <source>Controllers</source>
        <translation>コントローラー</translation>
    </message>
    <message>
        <source>Issues</source>
        <translation>問題</translation>
    </message>
    <message>
        <source>Start new programming when all data has been sent to the controllers</source>
        <translation>すべてのデータがコントローラーに送信されたら新しいプログラムを開始する</translation>
    </message>
    <message>
        <source>Stop syncing data to the controllers</source>
        <translation>コントローラーへのデータの同期を停止します</translation>
    </message>
    <message>
        <source>Instruct controllers to load and run the new data.</source>
        <translation>新しいデータを読み込んで実行するようコントローラーに指示します。</translation>
    </message>
    <message>
        <source>Close the dialog without loading the new data on the controllers.</source>
        <translation>新しいデータをコントローラーに読み込まずにダイアログを閉じます。</translation>
    </message>
    <message>
        <source>Waiting for background tasks to finish...</source>
        <translation>バックグラウンドタスクの完了を待っています...</translation>
    </message>
    <message>
        <source>%1 of %2 controllers synced</source>
        <translation>%2 台中 %1 台のコントローラーを同期しました</translation>
    </message>
    <message>
        <source>%1 of %2 controllers synced. %3 could not fetch the files from %4.</source>
        <translation>%2 台中 %1 台のコントローラーを同期しました。%3 台は %4 からファイルを取得できませんでした。</translation>
    </message>
    <message>
        <source>this computer&apos;s address on their network</source>
        <translation>ネットワーク上のこのコンピューターのアドレス</translation>
    </message>
    <message>
        <source>No issues: the playlists, the schedule and the media they use are ready to sync.</source>
        <translation>問題はありません。プレイリスト、スケジュール、およびそれらが使用するメディアは同期の準備ができています。</translation>
    </message>
    <message>
        <source>%1. For %2 of them the connection to the controller was lost.</source>
        <translation>%1。そのうち %2 台はコントローラーとの接続が失われました。</translation>
    </message>
    <message>
        <source>Controllers that run another revision of the project are not synced: load the new revision on the controllers first, then sync again.</source>
        <translation>プロジェクトの別のリビジョンを実行しているコントローラーは同期されません。先に新しいリビジョンをコントローラーに読み込んでから、もう一度同期してください。</translation>
    </message>
</context>
<context>
    <name>DateListWidget</name>
    <message>
        <source>Exceptions</source>
        <translation>例外</translation>
    </message>
    <message>
        <source>Add a new exception</source>
        <translation>新しい例外を追加</translation>
    </message>
    <message>
        <source>Remove the selected exception</source>
        <translation>選択した例外を削除</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>追加</translation>
    </message>
</context>
<context>
    <name>DialogUndoController</name>
    <message>
        <source>Undo %1</source>
        <translation>元に戻す: %1</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>やり直し: %1</translation>
    </message>
</context>
<context>
    <name>DurationWidget</name>
    <message>
        <source>d</source>
        <translation>日</translation>
    </message>
</context>
<context>
    <name>EditUsersDialog</name>
    <message>
        <source>Edit Users</source>
        <translation>ユーザーの編集</translation>
    </message>
    <message>
        <source>Create and edit users for current project.</source>
        <translation>現在のプロジェクトのユーザーを作成、編集します。</translation>
    </message>
    <message>
        <source>No users available</source>
        <translation>ユーザーがいません</translation>
    </message>
    <message>
        <source>Add new user</source>
        <translation>新しいユーザーを追加</translation>
    </message>
    <message>
        <source>New...</source>
        <translation>新規...</translation>
    </message>
    <message>
        <source>Edit user</source>
        <translation>ユーザーを編集</translation>
    </message>
    <message>
        <source>Edit...</source>
        <translation>編集...</translation>
    </message>
    <message>
        <source>Delete selected user</source>
        <translation>選択したユーザーを削除</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>The last admin user account cannot be deleted.</source>
        <translation>最後の管理者アカウントは削除できません。</translation>
    </message>
    <message>
        <source>Attempting to delete the current user</source>
        <translation>現在のユーザーを削除しようとしています</translation>
    </message>
    <message>
        <source>If you proceed, the project will be closed and you will be locked out.</source>
        <translation>続行すると、プロジェクトが閉じられ、ログインできなくなります。</translation>
    </message>
</context>
<context>
    <name>EnterPasswordWidget</name>
    <message>
        <source>Enter password</source>
        <translation>パスワードを入力</translation>
    </message>
    <message>
        <source>Incorrect password entered</source>
        <translation>パスワードが正しくありません</translation>
    </message>
    <message>
        <source>Enter password for %1</source>
        <translation>%1 のパスワードを入力</translation>
    </message>
</context>
<context>
    <name>FeedbackWidget</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>Header text</source>
        <translation>ヘッダーテキスト</translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation>メールアドレス</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>件名</translation>
    </message>
    <message>
        <source>Attachments</source>
        <translation>添付ファイル</translation>
    </message>
    <message>
        <source>Add Attachment...</source>
        <translation>添付ファイルを追加...</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>メッセージ</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>送信</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>FileArchive</name>
    <message>
        <source>IO device isn&apos;t open</source>
        <translation>入出力デバイスが開かれていません</translation>
    </message>
    <message>
        <source>IO device read error</source>
        <translation>入出力デバイスの読み取りエラー</translation>
    </message>
    <message>
        <source>IO device write error</source>
        <translation>入出力デバイスの書き込みエラー</translation>
    </message>
    <message>
        <source>File device reported zero or negative size</source>
        <translation>ファイルデバイスのサイズが0以下と報告されました</translation>
    </message>
    <message>
        <source>Invalid seek origin</source>
        <translation>シーク位置の基準が無効です</translation>
    </message>
    <message>
        <source>Tried to seek off start of file</source>
        <translation>ファイルの先頭より前にシークしようとしました</translation>
    </message>
    <message>
        <source>Tried to seek off end of file</source>
        <translation>ファイルの末尾より後にシークしようとしました</translation>
    </message>
    <message>
        <source>File seek failed</source>
        <translation>ファイルのシークに失敗しました</translation>
    </message>
    <message>
        <source>Read function failed</source>
        <translation>読み取り関数が失敗しました</translation>
    </message>
    <message>
        <source>Write function failed</source>
        <translation>書き込み関数が失敗しました</translation>
    </message>
    <message>
        <source>Cannot start the gzip decoder</source>
        <translation>gzip デコーダーを開始できません</translation>
    </message>
    <message>
        <source>Truncated gzip stream</source>
        <translation>gzip ストリームが途中で切れています</translation>
    </message>
    <message>
        <source>Damaged gzip data</source>
        <translation>gzip データが破損しています</translation>
    </message>
    <message>
        <source>The archive is damaged or not in a known format</source>
        <translation>アーカイブが破損しているか、不明な形式です</translation>
    </message>
    <message>
        <source>The archive is damaged or cannot be processed</source>
        <translation>アーカイブが破損しているか、処理できません</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>The archive is already open</source>
        <translation>アーカイブはすでに開かれています</translation>
    </message>
    <message>
        <source>Unknown archive mode %1</source>
        <translation>不明なアーカイブモード %1</translation>
    </message>
    <message>
        <source>Compression %1 is not available for format %2</source>
        <translation>圧縮方式 %1 は形式 %2 では使用できません</translation>
    </message>
    <message>
        <source>Cannot create an archive reader</source>
        <translation>アーカイブの読み取り機能を作成できません</translation>
    </message>
    <message>
        <source>Unknown archive format %1</source>
        <translation>不明なアーカイブ形式 %1</translation>
    </message>
    <message>
        <source>Cannot create an archive writer</source>
        <translation>アーカイブの書き込み機能を作成できません</translation>
    </message>
    <message>
        <source>IO device write error: %1</source>
        <translation>入出力デバイスの書き込みエラー： %1</translation>
    </message>
    <message>
        <source>The archive is not open</source>
        <translation>アーカイブが開かれていません</translation>
    </message>
    <message>
        <source>The archive is open for writing</source>
        <translation>アーカイブは書き込み用に開かれています</translation>
    </message>
    <message>
        <source>The archive is open for reading</source>
        <translation>アーカイブは読み取り用に開かれています</translation>
    </message>
    <message>
        <source>Cannot open %1: %2</source>
        <translation>%1 を開けません： %2</translation>
    </message>
    <message>
        <source>Cannot open the archive %1: %2</source>
        <translation>アーカイブ %1 を開けません： %2</translation>
    </message>
    <message>
        <source>Cannot open the archive: %1</source>
        <translation>アーカイブを開けません： %1</translation>
    </message>
    <message>
        <source>The archive holds more than %1 entries, the most that is taken from one archive</source>
        <translation>アーカイブの項目が %1 個を超えています。1つのアーカイブから取り出せる上限です</translation>
    </message>
    <message>
        <source>The archive holds no file %1</source>
        <translation>アーカイブにファイル %1 がありません</translation>
    </message>
    <message>
        <source>Cannot flush the folder %1 to disk</source>
        <translation>フォルダー %1 をディスクに書き出せません</translation>
    </message>
    <message>
        <source>Cannot create the folder %1</source>
        <translation>フォルダー %1 を作成できません</translation>
    </message>
    <message>
        <source>Cannot open the folder %1</source>
        <translation>フォルダー %1 を開けません</translation>
    </message>
    <message>
        <source>Cannot read the free space of %1</source>
        <translation>%1 の空き容量を読み取れません</translation>
    </message>
    <message>
        <source>The entry %1 would be written outside the target folder</source>
        <translation>項目 %1 は展開先フォルダーの外に書き込まれます</translation>
    </message>
    <message>
        <source>The entry %1 would replace the target folder</source>
        <translation>項目 %1 は展開先フォルダーを置き換えます</translation>
    </message>
    <message>
        <source>Cannot open the target folder</source>
        <translation>展開先フォルダーを開けません</translation>
    </message>
    <message>
        <source>Cannot create the folder for %1</source>
        <translation>%1 のフォルダーを作成できません</translation>
    </message>
    <message>
        <source>The entry %1 would be written through a symbolic link</source>
        <translation>項目 %1 はシンボリックリンクを通して書き込まれます</translation>
    </message>
    <message>
        <source>Cannot open the folder for %1</source>
        <translation>%1 のフォルダーを開けません</translation>
    </message>
    <message>
        <source>Cannot create %1</source>
        <translation>%1 を作成できません</translation>
    </message>
    <message>
        <source>Cannot write %1</source>
        <translation>%1 に書き込めません</translation>
    </message>
    <message>
        <source>A folder is in the place of %1</source>
        <translation>%1 の場所にフォルダーがあります</translation>
    </message>
    <message>
        <source>Cannot replace %1</source>
        <translation>%1 を置き換えられません</translation>
    </message>
    <message>
        <source>The entry %1 claims %2 bytes from %3 bytes of data, more than the ratio ceiling of %4 to 1 that is taken from an archive</source>
        <translation>項目 %1 は %3 バイトのデータから %2 バイトを要求しています。アーカイブで認められる %4 対 1 の比率上限を超えています</translation>
    </message>
    <message>
        <source>Unpacking %1 would leave the disk without its reserve of free space: %2 bytes may be taken, %3 are needed so far</source>
        <translation>%1 を展開するとディスクの空き容量の予備がなくなります： 使用できるのは %2 バイトで、これまでに %3 バイトが必要です</translation>
    </message>
    <message>
        <source>The archive unpacks to more than %1 times its packed size (%2 bytes from %3), the ratio ceiling of an archive</source>
        <translation>アーカイブの展開後のサイズが圧縮サイズの %1 倍を超えています (%3 から %2 バイト)。アーカイブの比率上限です</translation>
    </message>
    <message>
        <source>The archive unpacks to more than %1 bytes, the most that is taken from one archive</source>
        <translation>アーカイブの展開後のサイズが %1 バイトを超えています。1つのアーカイブから取り出せる上限です</translation>
    </message>
    <message>
        <source>%1 does not exist</source>
        <translation>%1 は存在しません</translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 はフォルダーではありません</translation>
    </message>
    <message>
        <source>%1 is neither a file nor a folder</source>
        <translation>%1 はファイルでもフォルダーでもありません</translation>
    </message>
    <message>
        <source>Cannot open %1</source>
        <translation>%1 を開けません</translation>
    </message>
    <message>
        <source>%1 is not a file</source>
        <translation>%1 はファイルではありません</translation>
    </message>
    <message>
        <source>Cannot read %1</source>
        <translation>%1 を読み取れません</translation>
    </message>
    <message>
        <source>Packing %1 was cancelled</source>
        <translation>%1 の圧縮はキャンセルされました</translation>
    </message>
    <message>
        <source>Unpacking into %1 was cancelled</source>
        <translation>%1 への展開はキャンセルされました</translation>
    </message>
    <message>
        <source>%1 changed while it was packed</source>
        <translation>%1 は圧縮中に変更されました</translation>
    </message>
    <message>
        <source>%1 leads back into a folder that holds it</source>
        <translation>%1 はそれを含むフォルダーに戻ります</translation>
    </message>
    <message>
        <source>Cannot list the folder %1</source>
        <translation>フォルダー %1 の一覧を取得できません</translation>
    </message>
    <message>
        <source>Only %1 of %2 bytes of %3 were taken</source>
        <translation>%3 の %2 バイトのうち %1 バイトしか取り込まれませんでした</translation>
    </message>
    <message>
        <source>The entry %1 is %2 levels deep; at most %3 can be unpacked</source>
        <translation>エントリ %1 は %2 階層の深さにあります。展開できるのは %3 階層までです</translation>
    </message>
</context>
<context>
    <name>FileUtils</name>
    <message>
        <source>No error occurred</source>
        <translation>エラーは発生していません</translation>
    </message>
    <message>
        <source>An error occurred when reading from the file</source>
        <translation>ファイルの読み込み中にエラーが発生しました</translation>
    </message>
    <message>
        <source>An error occurred when writing to the file</source>
        <translation>ファイルへの書き込み中にエラーが発生しました</translation>
    </message>
    <message>
        <source>A fatal error occurred</source>
        <translation>致命的なエラーが発生しました</translation>
    </message>
    <message>
        <source>Out of resources</source>
        <translation>リソースが不足しています</translation>
    </message>
    <message>
        <source>The file could not be opened</source>
        <translation>ファイルを開けませんでした</translation>
    </message>
    <message>
        <source>The operation was aborted</source>
        <translation>操作は中止されました</translation>
    </message>
    <message>
        <source>A timeout occurred</source>
        <translation>タイムアウトが発生しました</translation>
    </message>
    <message>
        <source>An unspecified error occurred</source>
        <translation>不明なエラーが発生しました</translation>
    </message>
    <message>
        <source>The file could not be removed</source>
        <translation>ファイルを削除できませんでした</translation>
    </message>
    <message>
        <source>The file could not be renamed</source>
        <translation>ファイルの名前を変更できませんでした</translation>
    </message>
    <message>
        <source>The position in the file could not be changed</source>
        <translation>ファイル内の位置を変更できませんでした</translation>
    </message>
    <message>
        <source>The file could not be resized</source>
        <translation>ファイルのサイズを変更できませんでした</translation>
    </message>
    <message>
        <source>The file could not be accessed</source>
        <translation>ファイルにアクセスできませんでした</translation>
    </message>
    <message>
        <source>The file could not be copied</source>
        <translation>ファイルをコピーできませんでした</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>不明なエラー</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>操作は許可されていません</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>そのようなファイルやディレクトリはありません</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>入出力エラーです</translation>
    </message>
    <message>
        <source>Cannot allocate memory</source>
        <translation>メモリを確保できません</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>アクセスが拒否されました</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>デバイスまたはリソースが使用中です</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>ファイルが存在します</translation>
    </message>
    <message>
        <source>Invalid cross-device link</source>
        <translation>デバイスをまたぐリンクは無効です</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>ディレクトリではありません</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>ディレクトリです</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>引数が無効です</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>開いているファイルが多すぎます</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>ファイルが大きすぎます</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>デバイスに空き領域がありません</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>読み取り専用のファイルシステムです</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>シンボリックリンクの階層が多すぎます</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>ファイル名が長すぎます</translation>
    </message>
    <message>
        <source>Directory not empty</source>
        <translation>ディレクトリが空ではありません</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>ディスククォータを超えました</translation>
    </message>
    <message>
        <source>Too many open files in the system</source>
        <translation>システム全体で開いているファイルが多すぎます</translation>
    </message>
    <message>
        <source>the disk holding %1 is full</source>
        <translation>%1 があるディスクがいっぱいです</translation>
    </message>
</context>
<context>
    <name>FirmwareImage</name>
    <message>
        <source>The firmware image could not be read at byte %1: %2</source>
        <translation>ファームウェアイメージをバイト %1 で読み取れませんでした: %2</translation>
    </message>
    <message>
        <source>The file is no firmware image: header byte %1 holds %2 where %3 belongs.</source>
        <translation>このファイルはファームウェアイメージではありません: ヘッダーのバイト %1 が %2 です (%3 であるべき値)。</translation>
    </message>
    <message>
        <source>The firmware image is truncated: no checksum follows its header.</source>
        <translation>ファームウェアイメージが途中で切れています: ヘッダーの後にチェックサムがありません。</translation>
    </message>
    <message>
        <source>The firmware image is damaged: its bytes give the checksum %1, its last four bytes say %2.</source>
        <translation>ファームウェアイメージが破損しています: バイトから算出したチェックサムは %1 ですが、末尾の 4 バイトは %2 を示しています。</translation>
    </message>
    <message>
        <source>The firmware image is truncated: it has %1 bytes, too few for its header at byte 256.</source>
        <translation>ファームウェアイメージが途中で切れています: %1 バイトしかなく、バイト 256 にあるヘッダーに足りません。</translation>
    </message>
    <message>
        <source>The firmware image is damaged: S-record line %1 holds a character that is no hexadecimal digit.</source>
        <translation>ファームウェアイメージが破損しています: S レコードの %1 行目に 16 進数字ではない文字があります。</translation>
    </message>
    <message>
        <source>The firmware image is damaged: S-record line %1 has a bad checksum.</source>
        <translation>ファームウェアイメージが破損しています: S レコードの %1 行目のチェックサムが正しくありません。</translation>
    </message>
    <message>
        <source>The firmware image is damaged: S-record line %1 counts %2 bytes but holds %3.</source>
        <translation>ファームウェアイメージが破損しています: S レコードの %1 行目は %2 バイトと示していますが、%3 バイトしかありません。</translation>
    </message>
    <message>
        <source>The firmware image is damaged: S-record line %1 is too short for its address.</source>
        <translation>ファームウェアイメージが破損しています: S レコードの %1 行目がアドレスに対して短すぎます。</translation>
    </message>
    <message>
        <source>The firmware image is damaged: its S-records give the header more than once.</source>
        <translation>ファームウェアイメージが破損しています: S レコードにヘッダーが複数回含まれています。</translation>
    </message>
    <message>
        <source>The firmware image is truncated: its S-records hold %1 of the header&apos;s %2 bytes.</source>
        <translation>ファームウェアイメージが途中で切れています: S レコードにはヘッダーの %2 バイトのうち %1 バイトしか含まれていません。</translation>
    </message>
    <message>
        <source>The firmware image is not open for reading.</source>
        <translation>ファームウェアイメージが読み取り用に開かれていません。</translation>
    </message>
    <message>
        <source>The firmware image must be read from a file.</source>
        <translation>ファームウェアイメージはファイルから読み込む必要があります。</translation>
    </message>
    <message>
        <source>The file is too short to be a firmware image.</source>
        <translation>ファイルが短すぎるため、ファームウェアイメージではありません。</translation>
    </message>
    <message>
        <source>The firmware image %1 could not be opened: %2</source>
        <translation>ファームウェアイメージ %1 を開けませんでした: %2</translation>
    </message>
</context>
<context>
    <name>FolderManifest</name>
    <message>
        <source>%1 is missing.</source>
        <translation>%1 がありません。</translation>
    </message>
    <message>
        <source>%1 is no longer a file.</source>
        <translation>%1 はファイルではなくなっています。</translation>
    </message>
    <message>
        <source>%1 holds %2 bytes; the save left %3.</source>
        <translation>%1 のサイズは %2 バイトですが、保存時は %3 バイトでした。</translation>
    </message>
    <message>
        <source>%1 cannot be read.</source>
        <translation>%1 を読み取れません。</translation>
    </message>
    <message>
        <source>%1 is not what the save left.</source>
        <translation>%1 は保存時の内容と異なります。</translation>
    </message>
    <message>
        <source>%1 was not left by the save.</source>
        <translation>%1 は保存時には存在しませんでした。</translation>
    </message>
</context>
<context>
    <name>ImportForvaneProjectsCommand</name>
    <message>
        <source>Failed to open the project file: %1</source>
        <translation>プロジェクトファイルを開けませんでした: %1</translation>
    </message>
    <message>
        <source>The project header is not valid</source>
        <translation>プロジェクトのヘッダーが無効です</translation>
    </message>
    <message>
        <source>The project was not created by %1</source>
        <translation>このプロジェクトは %1 で作成されたものではありません</translation>
    </message>
    <message>
        <source>The project is too old to be used with %1, it must be saved in %2 2.5 or later</source>
        <translation>このプロジェクトは古すぎるため %1 では使用できません。%2 2.5 以降で保存する必要があります</translation>
    </message>
    <message>
        <source>Import Project</source>
        <translation>プロジェクトをインポート</translation>
    </message>
    <message>
        <source>Multiple revisions of the same project have been selected.
You can only import one revision of a project.</source>
        <translation>同じプロジェクトの複数のリビジョンが選択されています。
インポートできるのは 1 つのプロジェクトにつき 1 つのリビジョンのみです。</translation>
    </message>
    <message>
        <source>Internal error - couldn&apos;t find existing project</source>
        <translation>内部エラー - 既存のプロジェクトが見つかりませんでした</translation>
    </message>
    <message>
        <source>The project is up to date.</source>
        <translation>プロジェクトは最新です。</translation>
    </message>
    <message>
        <source>The projects are up to date.</source>
        <translation>プロジェクトはすべて最新です。</translation>
    </message>
    <message numerus="yes">
        <source>It wasn&apos;t possible to import the selected project(s).</source>
        <translation>
            <numerusform>選択したプロジェクトをインポートできませんでした。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>It wasn&apos;t possible to import some of the selected project(s).</source>
        <translation>
            <numerusform>選択したプロジェクトの一部をインポートできませんでした。</numerusform>
        </translation>
    </message>
    <message>
        <source>Do you want to import the other projects?</source>
        <translation>他のプロジェクトをインポートしますか?</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>続行</translation>
    </message>
    <message>
        <source>The project has changed since it was last imported.</source>
        <translation>プロジェクトは前回のインポート以降に変更されています。</translation>
    </message>
    <message>
        <source>Some of the projects have changed since they were last imported.</source>
        <translation>一部のプロジェクトは前回のインポート以降に変更されています。</translation>
    </message>
    <message>
        <source>Updating projects cannot be undone and the undo history will be cleared.</source>
        <translation>プロジェクトの更新は元に戻せず、元に戻す履歴は消去されます。</translation>
    </message>
</context>
<context>
    <name>Interactions</name>
    <message>
        <source>Unknown</source>
        <comment>Interaction value type</comment>
        <translation>不明</translation>
    </message>
    <message>
        <source>Any</source>
        <comment>Interaction value type</comment>
        <translation>任意</translation>
    </message>
    <message>
        <source>On/Off</source>
        <comment>Interaction value type</comment>
        <translation>オン/オフ</translation>
    </message>
    <message>
        <source>Number</source>
        <comment>Interaction value type</comment>
        <translation>数値</translation>
    </message>
    <message>
        <source>Level</source>
        <comment>Interaction value type</comment>
        <translation>レベル</translation>
    </message>
    <message>
        <source>Tag</source>
        <comment>Interaction value type</comment>
        <translation>タグ</translation>
    </message>
    <message>
        <source>Scene</source>
        <comment>Interaction value type</comment>
        <translation>シーン</translation>
    </message>
    <message>
        <source>Flip the output</source>
        <translation>出力を反転します</translation>
    </message>
    <message>
        <source>Edit the Flip properties</source>
        <translation>Flip のプロパティを編集</translation>
    </message>
    <message>
        <source>Toggle between two values</source>
        <translation>2 つの値を切り替えます</translation>
    </message>
    <message>
        <source>Edit the Toggle properties</source>
        <translation>Toggle のプロパティを編集</translation>
    </message>
    <message>
        <source>Raise or lower the current level</source>
        <translation>現在のレベルを上げ下げします</translation>
    </message>
    <message>
        <source>Edit the Raise/Lower properties</source>
        <translation>Raise/Lower のプロパティを編集</translation>
    </message>
    <message>
        <source>Test if the level has crossed a threshold</source>
        <translation>レベルがしきい値を超えたかどうかを判定します</translation>
    </message>
    <message>
        <source>Edit the Threshold properties</source>
        <translation>Threshold のプロパティを編集</translation>
    </message>
    <message>
        <source>Advance to the next scene</source>
        <translation>次のシーンに進みます</translation>
    </message>
    <message>
        <source>Edit the Advance properties</source>
        <translation>Advance のプロパティを編集</translation>
    </message>
    <message>
        <source>Test if the scene is a match</source>
        <translation>シーンが一致するかどうかを判定します</translation>
    </message>
    <message>
        <source>Edit the Scene match properties</source>
        <translation>Scene match のプロパティを編集</translation>
    </message>
    <message>
        <source>Associate numbers with project scenes</source>
        <translation>番号をプロジェクトのシーンに関連付けます</translation>
    </message>
    <message>
        <source>Edit scene mapping</source>
        <translation>シーンの対応付けを編集</translation>
    </message>
    <message>
        <source>Assign a number to a scene</source>
        <translation>シーンに番号を割り当てます</translation>
    </message>
    <message>
        <source>Edit the Number properties</source>
        <translation>Number のプロパティを編集</translation>
    </message>
    <message>
        <source>Toggle between two scenes</source>
        <translation>2 つのシーンを切り替えます</translation>
    </message>
    <message>
        <source>Advance to the next tag</source>
        <translation>次のタグに進みます</translation>
    </message>
    <message>
        <source>Test if the tag is a match</source>
        <translation>タグが一致するかどうかを判定します</translation>
    </message>
    <message>
        <source>Edit the Matches properties</source>
        <translation>Matches のプロパティを編集</translation>
    </message>
    <message>
        <source>Get a level for a tag</source>
        <translation>タグのレベルを取得します</translation>
    </message>
    <message>
        <source>Edit the Level properties</source>
        <translation>Level のプロパティを編集</translation>
    </message>
    <message>
        <source>Associate numbers with project tags</source>
        <translation>番号をプロジェクトのタグに関連付けます</translation>
    </message>
    <message>
        <source>Edit tag mapping</source>
        <translation>タグの対応付けを編集</translation>
    </message>
    <message>
        <source>Toggle between two tags</source>
        <translation>2 つのタグを切り替えます</translation>
    </message>
</context>
<context>
    <name>InterfacePage</name>
    <message>
        <source>Page %1</source>
        <translation>ページ %1</translation>
    </message>
</context>
<context>
    <name>IssueTracker</name>
    <message>
        <source>Schedule</source>
        <translation>スケジュール</translation>
    </message>
    <message>
        <source>Source media not found</source>
        <translation>ソースメディアが見つかりません</translation>
    </message>
    <message>
        <source>Not assigned to a panorama</source>
        <translation>パノラマに割り当てられていません</translation>
    </message>
    <message>
        <source>A scheduled event has no playlist set.</source>
        <translation>スケジュールされたイベントにプレイリストが設定されていません。</translation>
    </message>
    <message>
        <source>A scheduled event has invalid recurrence settings.</source>
        <translation>スケジュールされたイベントの繰り返し設定が無効です。</translation>
    </message>
    <message>
        <source>A scheduled event has no duration.</source>
        <translation>スケジュールされたイベントに長さがありません。</translation>
    </message>
    <message>
        <source>A scheduled event starts or ends at a sun time, but no calendar locale is set. Set one with Set Calendar Locale...</source>
        <translation>スケジュールされたイベントは太陽の時刻で開始または終了しますが、カレンダーのロケールが設定されていません。カレンダーのロケールを設定...で設定してください。</translation>
    </message>
</context>
<context>
    <name>IssuesWidgetBase</name>
    <message>
        <source>There are issues that may need resolving to ensure correct behaviour.</source>
        <translation>正しく動作させるために解決が必要な問題があります。</translation>
    </message>
    <message>
        <source>Double-click on an issue to navigate to the affected object.</source>
        <translation>問題をダブルクリックすると、該当するオブジェクトに移動します。</translation>
    </message>
</context>
<context>
    <name>Kiv</name>
    <message>
        <source>The project %1 cannot be opened here.</source>
        <translation>プロジェクト %1 はここでは開けません。</translation>
    </message>
    <message>
        <source>The project %1 cannot be opened: there is no project store.</source>
        <translation>プロジェクト %1 を開けません: プロジェクトストアがありません。</translation>
    </message>
</context>
<context>
    <name>KivPreferences</name>
    <message>
        <source>Start new programming when all data has been sent to the controllers</source>
        <translation>すべてのデータがコントローラーに送信されたら新しいプログラムを開始する</translation>
    </message>
</context>
<context>
    <name>KivPreferencesWidget</name>
    <message>
        <source>Preferences</source>
        <translation>環境設定</translation>
    </message>
    <message>
        <source>Single click</source>
        <translation>シングルクリック</translation>
    </message>
    <message>
        <source>Double click</source>
        <translation>ダブルクリック</translation>
    </message>
    <message>
        <source>h a</source>
        <comment>format: 4 am</comment>
        <translation>H&apos;時&apos;</translation>
    </message>
    <message>
        <source>Restore defaults</source>
        <translation>デフォルトに戻す</translation>
    </message>
    <message>
        <source>Restore accessible preferences to default settings?</source>
        <translation>変更可能な環境設定をデフォルトに戻しますか?</translation>
    </message>
    <message>
        <source>This action can not be undone.</source>
        <translation>この操作は元に戻せません。</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>General</source>
        <translation>一般</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>Number of backups to keep</source>
        <translation>保持するバックアップの数</translation>
    </message>
    <message>
        <source>Web server address</source>
        <translation>Web サーバーのアドレス</translation>
    </message>
    <message>
        <source>Web server port</source>
        <translation>Web サーバーのポート</translation>
    </message>
    <message>
        <source>Number of controllers
to sync simultaneously</source>
        <translation>同時に同期する
コントローラーの数</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>スケジュール</translation>
    </message>
    <message>
        <source>Week view start time</source>
        <translation>週表示の開始時刻</translation>
    </message>
    <message>
        <source>Schedule creation method</source>
        <translation>スケジュールの作成方法</translation>
    </message>
    <message>
        <source>Controller Sync</source>
        <translation>コントローラーの同期</translation>
    </message>
    <message>
        <source>Start new programming at specified time</source>
        <translation>新しいプログラムを指定した時刻に開始する</translation>
    </message>
    <message>
        <source>Time to start new programming</source>
        <translation>新しいプログラムの開始時刻</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a web server address.</source>
        <translation>&quot;%1&quot; は Web サーバーのアドレスではありません。</translation>
    </message>
    <message>
        <source>Enter an IP address such as 192.168.1.10 or a host name, or leave the field empty to use every network interface.</source>
        <translation>192.168.1.10 のような IP アドレスまたはホスト名を入力してください。すべてのネットワークインターフェイスを使用する場合は空欄のままにします。</translation>
    </message>
</context>
<context>
    <name>KivWindow</name>
    <message>
        <source>%1 wait to open: they open once the dialog, menu or drag in use has ended, one after the other.</source>
        <translation>%1 は開くのを待っています: 使用中のダイアログ、メニュー、またはドラッグが終わると順に開きます。</translation>
    </message>
    <message>
        <source>%1 waits to open: it opens once the dialog, menu or drag in use has ended.</source>
        <translation>%1 は開くのを待っています: 使用中のダイアログ、メニュー、またはドラッグが終わると開きます。</translation>
    </message>
    <message>
        <source>The location could not be saved automatically: %1. The changes since the last automatic save are not yet on the disk and would be lost if the program ended; save the location to keep them.</source>
        <translation>ロケーションを自動保存できませんでした: %1。最後の自動保存以降の変更はまだディスクになく、プログラムが終了すると失われます。変更を残すにはロケーションを保存してください。</translation>
    </message>
</context>
<context>
    <name>LocationWidget</name>
    <message>
        <source>Project Properties</source>
        <translation>プロジェクトのプロパティ</translation>
    </message>
    <message>
        <source>City</source>
        <translation>都市</translation>
    </message>
    <message>
        <source>Latitude</source>
        <translation>緯度</translation>
    </message>
    <message>
        <source>Degrees</source>
        <translation>度</translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation>分</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>N</source>
        <comment>North</comment>
        <translation>北</translation>
    </message>
    <message>
        <source>S</source>
        <comment>South</comment>
        <translation>南</translation>
    </message>
    <message>
        <source>Longitude</source>
        <translation>経度</translation>
    </message>
    <message>
        <source>E</source>
        <comment>East</comment>
        <translation>東</translation>
    </message>
    <message>
        <source>W</source>
        <comment>West</comment>
        <translation>西</translation>
    </message>
    <message>
        <source>GMT offset</source>
        <translation>GMT オフセット</translation>
    </message>
    <message>
        <source>DST enabled</source>
        <translation>夏時間を有効にする</translation>
    </message>
    <message>
        <source>DST on rule</source>
        <translation>夏時間の開始ルール</translation>
    </message>
    <message>
        <source>DST off rule</source>
        <translation>夏時間の終了ルール</translation>
    </message>
</context>
<context>
    <name>LoginUsersDialog</name>
    <message>
        <source>Login</source>
        <translation>ログイン</translation>
    </message>
    <message>
        <source>Login as selected user</source>
        <translation>選択したユーザーでログイン</translation>
    </message>
    <message>
        <source>Login...</source>
        <translation>ログイン...</translation>
    </message>
    <message>
        <source>Cancel and close location</source>
        <translation>キャンセルしてロケーションを閉じる</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>MediaInput</name>
    <message>
        <source>its frames are %1 × %2 pixels, larger than any output can show (at most %3 pixels on a side and %4 million pixels in all)</source>
        <translation>フレームが %1 × %2 ピクセルあり、どの出力でも表示できる大きさを超えています（一辺 %3 ピクセル、合計 %4 百万ピクセルまで）</translation>
    </message>
</context>
<context>
    <name>MediaLibraryWidget</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新規</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>新しいフォルダー</translation>
    </message>
    <message>
        <source>Import...</source>
        <translation>インポート...</translation>
    </message>
    <message>
        <source>New...</source>
        <translation>新規...</translation>
    </message>
    <message>
        <source> Search in %1</source>
        <translation> %1 内を検索</translation>
    </message>
    <message>
        <source>Rename...</source>
        <translation>名前の変更...</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>コピー</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>貼り付け</translation>
    </message>
    <message>
        <source>Replace...</source>
        <translation>置換...</translation>
    </message>
    <message>
        <source>Edit...</source>
        <translation>編集...</translation>
    </message>
    <message>
        <source>Reveal in File Manager</source>
        <translation>ファイルマネージャーで表示</translation>
    </message>
</context>
<context>
    <name>MediaWidgets::ControlsWidget</name>
    <message>
        <source>Pause</source>
        <translation>一時停止</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>再生</translation>
    </message>
    <message>
        <source>Jump forwards</source>
        <translation>先に進む</translation>
    </message>
    <message>
        <source>Jump backwards</source>
        <translation>前に戻る</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
</context>
<context>
    <name>MediaWidgets::PreviewRendererWidget</name>
    <message>
        <source>Unable to preview media</source>
        <translation>メディアをプレビューできません</translation>
    </message>
</context>
<context>
    <name>Net::Mailgun</name>
    <message>
        <source>The e-mail service is not configured with a secure address.</source>
        <translation>メールサービスに安全なアドレスが設定されていません。</translation>
    </message>
    <message>
        <source>The e-mail service answered with a redirect, which is not followed.</source>
        <translation>メールサービスがリダイレクトで応答しましたが、リダイレクトは追跡しません。</translation>
    </message>
</context>
<context>
    <name>NewPanoramaWidget</name>
    <message>
        <source>Set video dimensions</source>
        <translation>ビデオのサイズを設定</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>幅</translation>
    </message>
    <message>
        <source>Pixels</source>
        <translation>ピクセル</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高さ</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>追加</translation>
    </message>
</context>
<context>
    <name>NewPasswordWidget</name>
    <message>
        <source>Enter new password</source>
        <translation>新しいパスワードを入力</translation>
    </message>
    <message>
        <source>Re-enter new password</source>
        <translation>新しいパスワードを再入力</translation>
    </message>
    <message>
        <source>Passwords do not match</source>
        <translation>パスワードが一致しません</translation>
    </message>
</context>
<context>
    <name>NodeLoginWidget</name>
    <message>
        <source>Login required</source>
        <translation>ログインが必要です</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>ユーザー名</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>パスワード</translation>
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
        <source>Security is enabled on %1 %2</source>
        <translation>%1 %2 でセキュリティが有効になっています</translation>
    </message>
    <message>
        <source>Incorrect user name or password entered</source>
        <translation>ユーザー名またはパスワードが正しくありません</translation>
    </message>
    <message>
        <source>Incorrect password entered</source>
        <translation>パスワードが正しくありません</translation>
    </message>
    <message>
        <source>The controller did not answer the login. Please try again.</source>
        <translation>コントローラーがログインに応答しませんでした。もう一度お試しください。</translation>
    </message>
</context>
<context>
    <name>ObjectManagementWidget</name>
    <message>
        <source>Open</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>複製</translation>
    </message>
</context>
<context>
    <name>OrvelloApp</name>
    <message>
        <source>Image Files (*.png *.jpg *.jpeg *.bmp)</source>
        <translation>画像ファイル (*.png *.jpg *.jpeg *.bmp)</translation>
    </message>
    <message>
        <source>Select an image</source>
        <translation>画像を選択</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>An instance of this program is already running.
Please close it and try again.</source>
        <translation>このプログラムはすでに実行中です。
終了してからもう一度お試しください。</translation>
    </message>
    <message>
        <source>Enable developer mode</source>
        <translation>開発者モードを有効にする</translation>
    </message>
    <message>
        <source>Location file to open</source>
        <translation>開くロケーションファイル</translation>
    </message>
    <message>
        <source>Create a new location</source>
        <translation>新しいロケーションを作成</translation>
    </message>
    <message>
        <source>Browse for an existing location</source>
        <translation>既存のロケーションを参照</translation>
    </message>
    <message>
        <source>Project modified</source>
        <translation>プロジェクトが変更されました</translation>
    </message>
    <message>
        <source>The project, %1, has changed since it was last imported.</source>
        <translation>プロジェクト %1 は前回のインポート以降に変更されています。</translation>
    </message>
    <message>
        <source>Some of the projects have changed since they were last imported.</source>
        <translation>一部のプロジェクトは前回のインポート以降に変更されています。</translation>
    </message>
    <message>
        <source>Updating projects cannot be undone and the undo history will be cleared.</source>
        <translation>プロジェクトの更新は元に戻せず、元に戻す履歴は消去されます。</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>同期</translation>
    </message>
    <message>
        <source>New Location...</source>
        <translation>新しいロケーション...</translation>
    </message>
    <message>
        <source>Open Location...</source>
        <translation>ロケーションを開く...</translation>
    </message>
    <message>
        <source>Save Location</source>
        <translation>ロケーションを保存</translation>
    </message>
    <message>
        <source>Save Location As New...</source>
        <translation>ロケーションを新規保存...</translation>
    </message>
    <message>
        <source>Close Location</source>
        <translation>ロケーションを閉じる</translation>
    </message>
    <message>
        <source>Choose a location to open</source>
        <translation>開くロケーションを選択してください</translation>
    </message>
    <message>
        <source> locations</source>
        <translation> ロケーション</translation>
    </message>
    <message>
        <source>New location</source>
        <translation>新しいロケーション</translation>
    </message>
    <message>
        <source>Open location</source>
        <translation>ロケーションを開く</translation>
    </message>
    <message>
        <source>Failed to create the location</source>
        <translation>ロケーションを作成できませんでした</translation>
    </message>
    <message>
        <source>Failed to open the location</source>
        <translation>ロケーションを開けませんでした</translation>
    </message>
    <message>
        <source>Cannot open the location</source>
        <translation>ロケーションを開くことができません</translation>
    </message>
    <message>
        <source>The location %2 was saved in a newer version of %1.</source>
        <translation>ロケーション %2 は新しいバージョンの %1 で保存されています。</translation>
    </message>
    <message>
        <source>There was an error detected while validating the location.</source>
        <translation>ロケーションの検証中にエラーが検出されました。</translation>
    </message>
    <message>
        <source>An error occurred while opening the location.</source>
        <translation>ロケーションを開く際にエラーが発生しました。</translation>
    </message>
    <message>
        <source>Closing previous location...</source>
        <translation>前のロケーションを閉じています...</translation>
    </message>
    <message>
        <source>Choose a disk location for this file</source>
        <translation>このファイルの保存先を選択してください</translation>
    </message>
    <message>
        <source>Failed to save location</source>
        <translation>ロケーションを保存できませんでした</translation>
    </message>
    <message>
        <source>There was an error when saving the location.</source>
        <translation>ロケーションの保存中にエラーが発生しました。</translation>
    </message>
    <message>
        <source>Location is modified</source>
        <translation>ロケーションが変更されています</translation>
    </message>
    <message>
        <source>The location is modified. Do you want to save changes?</source>
        <translation>ロケーションが変更されています。変更を保存しますか?</translation>
    </message>
    <message>
        <source>Revert location</source>
        <translation>ロケーションを元に戻す</translation>
    </message>
    <message>
        <source>The location, %1, is already open. Do you want to lose any changes and revert to the saved version?</source>
        <translation>ロケーション %1 はすでに開いています。変更を破棄して保存済みのバージョンに戻しますか?</translation>
    </message>
    <message>
        <source>The location %1 was last saved in an old software version (%2).</source>
        <translation>ロケーション %1 は古いバージョンのソフトウェア (%2) で最後に保存されています。</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>%1 について</translation>
    </message>
    <message>
        <source>Syncing to the controllers is not available in this version.</source>
        <translation>このバージョンではコントローラーへの同期は利用できません。</translation>
    </message>
    <message>
        <source>%1 location (*.%2)</source>
        <translation>%1 ロケーション (*.%2)</translation>
    </message>
    <message>
        <source>Other locations (*.%1)</source>
        <translation>その他のロケーション (*.%1)</translation>
    </message>
    <message>
        <source>Clean Panorama</source>
        <translation>パノラマのクリーンアップ</translation>
    </message>
    <message>
        <source>Remove invalid Panorama Contents</source>
        <translation>無効なパノラマの内容を削除</translation>
    </message>
    <message>
        <source>Invalid Panorama content detected. Remove invalid content and open file?</source>
        <translation>無効なパノラマの内容が見つかりました。無効な内容を削除してファイルを開きますか?</translation>
    </message>
    <message>
        <source>Contents to remove: %1</source>
        <translation>削除する内容: %1</translation>
    </message>
    <message>
        <source>%1 is already running; it was asked to bring its window forward.</source>
        <translation>%1 は既に実行中です。そのウィンドウを前面に表示するよう要求しました。</translation>
    </message>
    <message>
        <source>%1 is already running; it was asked to open %2.</source>
        <translation>%1 は既に実行中です。%2 を開くよう要求しました。</translation>
    </message>
    <message>
        <source>The location stays open in the other instance.</source>
        <translation>ロケーションは別のインスタンスで開いたままです。</translation>
    </message>
    <message>
        <source>%1 is refused: nobody with rights is logged in.</source>
        <translation>%1 は拒否されました: 権限のあるユーザーがログインしていません。</translation>
    </message>
    <message>
        <source>%1 is refused: the %2 access level may not make this change.</source>
        <translation>%1 は拒否されました: アクセスレベル %2 ではこの変更はできません。</translation>
    </message>
</context>
<context>
    <name>OrvelloGui</name>
    <message>
        <source>About %1</source>
        <translation>%1 について</translation>
    </message>
    <message>
        <source>Unsaved</source>
        <translation>未保存</translation>
    </message>
    <message>
        <source>[Primary Window]</source>
        <translation>[メインウィンドウ]</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>編集</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>Set Calendar Locale...</source>
        <translation>カレンダーのロケールを設定...</translation>
    </message>
    <message>
        <source>Send Feedback</source>
        <translation>フィードバックを送信</translation>
    </message>
    <message>
        <source>Security...</source>
        <translation>セキュリティ...</translation>
    </message>
    <message>
        <source>The help is not installed with this copy of the program.</source>
        <translation>このプログラムにはヘルプがインストールされていません。</translation>
    </message>
    <message>
        <source>Install the program again to get it back.</source>
        <translation>ヘルプを利用するには、プログラムを再インストールしてください。</translation>
    </message>
    <message>
        <source>Recent Locations</source>
        <translation>最近使用したロケーション</translation>
    </message>
    <message>
        <source>No Recent Locations</source>
        <translation>最近使用したロケーションはありません</translation>
    </message>
</context>
<context>
    <name>OrvelloProject</name>
    <message>
        <source>Older Working Copy</source>
        <translation>古い作業コピー</translation>
    </message>
    <message>
        <source>A working copy of the location &quot;%1&quot; that was set aside when it could not be read holds changes saved automatically at %2, before the location was saved again. The location opens as it was last saved.</source>
        <translation>読み取れなかったために別に保管されたロケーション「%1」の作業コピーには、ロケーションが再び保存される前の %2 に自動保存された変更が含まれています。ロケーションは最後に保存した状態で開きます。</translation>
    </message>
    <message>
        <source>Remove deletes that copy. Cancel keeps it in %1.</source>
        <translation>「削除」はそのコピーを削除します。「キャンセル」は %1 に残します。</translation>
    </message>
    <message>
        <source>Open as Copy saves it as a new location file and opens that; the location itself stays as it is.</source>
        <translation>「コピーとして開く」はそれを新しいロケーションファイルとして保存して開きます。ロケーション自体はそのまま残ります。</translation>
    </message>
    <message>
        <source>Open as Copy...</source>
        <translation>コピーとして開く...</translation>
    </message>
    <message>
        <source>Save the Older Copy as</source>
        <translation>古いコピーに名前を付けて保存</translation>
    </message>
    <message>
        <source> (older copy)</source>
        <translation>（古いコピー）</translation>
    </message>
    <message>
        <source>Locations (*.%1)</source>
        <translation>ロケーション (*.%1)</translation>
    </message>
    <message>
        <source>The copy cannot be saved over the location &quot;%1&quot; it comes from.</source>
        <translation>コピーを元のロケーション「%1」に上書き保存することはできません。</translation>
    </message>
    <message>
        <source>The older working copy in %1 could not be saved as %2. It is kept where it is.</source>
        <translation>%1 にある古い作業コピーを %2 として保存できませんでした。コピーはそのまま残されます。</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Saving archive...</source>
        <translation>アーカイブを保存しています...</translation>
    </message>
    <message>
        <source>Saving location</source>
        <translation>ロケーションを保存しています</translation>
    </message>
    <message>
        <source>Failed to remove old cached data</source>
        <translation>古いキャッシュデータを削除できませんでした</translation>
    </message>
    <message>
        <source>Location is locked</source>
        <translation>ロケーションはロックされています</translation>
    </message>
    <message>
        <source>This location is open in another instance of %1. Do you want to break the lock?</source>
        <translation>このロケーションは %1 の別のインスタンスで開かれています。ロックを解除しますか?</translation>
    </message>
    <message>
        <source>Only break the lock if you are sure that the location is not in use. Otherwise, this could lead to corruption of the location if another application is editing it.</source>
        <translation>ロケーションが使用されていないことが確実な場合にのみロックを解除してください。別のアプリケーションが編集中の場合、ロケーションが破損するおそれがあります。</translation>
    </message>
    <message>
        <source>Break Lock</source>
        <translation>ロックを解除</translation>
    </message>
    <message>
        <source>Recover Changes</source>
        <translation>変更の復元</translation>
    </message>
    <message>
        <source>The location &quot;%1&quot; was not closed normally and has changes made after it was last saved. Do you want to recover them?</source>
        <translation>ロケーション &quot;%1&quot; は正常に閉じられませんでした。最後に保存した後の変更が残っています。これらの変更を復元しますか?</translation>
    </message>
    <message>
        <source>Last saved: %1
Changes saved automatically: %2</source>
        <translation>最後の保存: %1
自動保存された変更: %2</translation>
    </message>
    <message>
        <source>Recover opens the location with these changes; save it to keep them. Discard opens the location as it was last saved, and the changes are lost.</source>
        <translation>「復元」を選ぶと、これらの変更を含めてロケーションを開きます。変更を残すには保存してください。「破棄」を選ぶと、最後に保存した状態でロケーションを開き、変更は失われます。</translation>
    </message>
    <message>
        <source>Recover</source>
        <translation>復元</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>破棄</translation>
    </message>
    <message>
        <source>Unrecognised file format</source>
        <translation>認識できないファイル形式です</translation>
    </message>
    <message>
        <source>The location &quot;%1&quot; was not closed normally, but the changes saved automatically can&apos;t be recovered: its working copy is no longer as the automatic save left it.</source>
        <translation>ロケーション「%1」は正常に閉じられませんでしたが、自動保存された変更は復元できません。作業コピーが自動保存時の状態ではなくなっています。</translation>
    </message>
    <message>
        <source>Changes saved automatically: %1</source>
        <translation>自動保存された変更: %1</translation>
    </message>
    <message>
        <source>The location opens as it was last saved.</source>
        <translation>ロケーションは最後に保存された状態で開きます。</translation>
    </message>
    <message>
        <source>Open location</source>
        <translation>ロケーションを開く</translation>
    </message>
    <message>
        <source>The working copy of the location &quot;%1&quot; can&apos;t be read now: %2. Any changes saved in it automatically are not lost.</source>
        <translation>ロケーション「%1」の作業コピーは現在読み取れません: %2。自動保存された変更は失われていません。</translation>
    </message>
    <message>
        <source>Open as Saved opens the location as it was last saved and keeps the working copy whole in %1; once it can be read again, a later open of the location offers its changes. Cancel leaves everything as it is, in %2, for the next open.</source>
        <translation>「保存時の状態で開く」はロケーションを最後に保存した状態で開き、作業コピーをそのまま %1 に保持します。再び読み取れるようになると、次にロケーションを開いたときにその変更が提示されます。「キャンセル」はすべてをそのまま %2 に残し、次回に開くときに備えます。</translation>
    </message>
    <message>
        <source>Open as Saved</source>
        <translation>保存時の状態で開く</translation>
    </message>
</context>
<context>
    <name>OverrideButtonPropertiesWidget</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>Background image</source>
        <translation>背景画像</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>参照...</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>クリア</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>表示</translation>
    </message>
    <message>
        <source>Issues</source>
        <translation>問題</translation>
    </message>
    <message>
        <source>Background colour</source>
        <translation>背景色</translation>
    </message>
    <message>
        <source>Text colour</source>
        <translation>文字色</translation>
    </message>
    <message>
        <source>Browse for background</source>
        <translation>背景を参照</translation>
    </message>
    <message>
        <source>Clear background</source>
        <translation>背景をクリア</translation>
    </message>
    <message>
        <source>Show on disk</source>
        <translation>ディスク上で表示</translation>
    </message>
    <message>
        <source>Image is not found</source>
        <translation>画像が見つかりません</translation>
    </message>
    <message>
        <source>No background set</source>
        <translation>背景が設定されていません</translation>
    </message>
    <message>
        <source>Set Playlist Background Colour</source>
        <translation>プレイリストの背景色を設定</translation>
    </message>
    <message>
        <source>Set Playlist Text Colour</source>
        <translation>プレイリストの文字色を設定</translation>
    </message>
</context>
<context>
    <name>OverridePropertiesWidget</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>Number of rows</source>
        <translation>行数</translation>
    </message>
    <message>
        <source>Number of columns</source>
        <translation>列数</translation>
    </message>
    <message>
        <source>Grid spacing</source>
        <translation>グリッドの間隔</translation>
    </message>
    <message>
        <source>Font size</source>
        <translation>フォントサイズ</translation>
    </message>
    <message>
        <source>Footer font size</source>
        <translation>フッターのフォントサイズ</translation>
    </message>
    <message>
        <source>Show master status</source>
        <translation>マスターの状態を表示</translation>
    </message>
    <message>
        <source>Background image</source>
        <translation>背景画像</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>参照...</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>クリア</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>表示</translation>
    </message>
    <message>
        <source>Issues</source>
        <translation>問題</translation>
    </message>
    <message>
        <source>Background colour</source>
        <translation>背景色</translation>
    </message>
    <message>
        <source>Background text colour</source>
        <translation>背景の文字色</translation>
    </message>
    <message>
        <source>Playlist sort method</source>
        <translation>プレイリストの並べ替え方法</translation>
    </message>
    <message>
        <source>Alphabetical</source>
        <translation>アルファベット順</translation>
    </message>
    <message>
        <source>User</source>
        <translation>ユーザー定義</translation>
    </message>
    <message>
        <source>Browse for background</source>
        <translation>背景を参照</translation>
    </message>
    <message>
        <source>Clear background</source>
        <translation>背景をクリア</translation>
    </message>
    <message>
        <source>Show on disk</source>
        <translation>ディスク上で表示</translation>
    </message>
    <message>
        <source>Image is not found</source>
        <translation>画像が見つかりません</translation>
    </message>
    <message>
        <source>No background set</source>
        <translation>背景が設定されていません</translation>
    </message>
</context>
<context>
    <name>OverrideViewWidget</name>
    <message>
        <source>Override</source>
        <translation>オーバーライド</translation>
    </message>
    <message>
        <source>Override Edit...</source>
        <translation>オーバーライドの編集...</translation>
    </message>
    <message>
        <source>Edit...</source>
        <translation>編集...</translation>
    </message>
    <message>
        <source>Edit the properties of the override page</source>
        <translation>オーバーライドページのプロパティを編集します</translation>
    </message>
    <message>
        <source>Lock Button Positions</source>
        <translation>ボタンの位置をロック</translation>
    </message>
    <message>
        <source>Move playlists with the mouse</source>
        <translation>マウスでプレイリストを移動します</translation>
    </message>
    <message>
        <source>Override Properties</source>
        <translation>オーバーライドのプロパティ</translation>
    </message>
    <message>
        <source>Playlist Properties</source>
        <translation>プレイリストのプロパティ</translation>
    </message>
</context>
<context>
    <name>PanoramaActions</name>
    <message>
        <source>Snap To Content</source>
        <translation>内容にスナップ</translation>
    </message>
    <message>
        <source>Indicate Locked Items</source>
        <translation>ロックされた項目を示す</translation>
    </message>
    <message>
        <source>Snap To Grid</source>
        <translation>グリッドにスナップ</translation>
    </message>
    <message>
        <source>Crop Size to Contents</source>
        <translation>サイズを内容に合わせて切り抜く</translation>
    </message>
    <message>
        <source>Remove from Panorama</source>
        <translation>パノラマから削除</translation>
    </message>
    <message>
        <source>Send to Front</source>
        <translation>最前面へ移動</translation>
    </message>
    <message>
        <source>Send to Back</source>
        <translation>最背面へ移動</translation>
    </message>
</context>
<context>
    <name>PanoramaItemPropertiesWidget</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Pixels</source>
        <translation>ピクセル</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>幅</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高さ</translation>
    </message>
    <message>
        <source>Locked</source>
        <translation>ロック</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>デフォルト</translation>
    </message>
    <message>
        <source>Reset to Default</source>
        <translation>デフォルトに戻す</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
</context>
<context>
    <name>PanoramaPlanView</name>
    <message>
        <source>Unable to preview media</source>
        <translation>メディアをプレビューできません</translation>
    </message>
</context>
<context>
    <name>PanoramaPreviewControls</name>
    <message>
        <source>Preview mode</source>
        <translation>プレビューモード</translation>
    </message>
    <message>
        <source>Items Only</source>
        <translation>項目のみ</translation>
    </message>
    <message>
        <source>Preview clipped to panorama items</source>
        <translation>パノラマ項目の範囲でプレビューします</translation>
    </message>
    <message>
        <source>Dual</source>
        <translation>デュアル</translation>
    </message>
    <message>
        <source>Preview on canvas, showing items</source>
        <translation>キャンバス上で項目を表示してプレビューします</translation>
    </message>
    <message>
        <source>Panorama Only</source>
        <translation>パノラマのみ</translation>
    </message>
    <message>
        <source>Preview on entire canvas with items hidden</source>
        <translation>項目を非表示にしてキャンバス全体でプレビューします</translation>
    </message>
    <message>
        <source>Unable to preview media</source>
        <translation>メディアをプレビューできません</translation>
    </message>
</context>
<context>
    <name>PanoramaPropertiesWidget</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Set video dimensions</source>
        <translation>ビデオのサイズを設定</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>幅</translation>
    </message>
    <message>
        <source>Pixels</source>
        <translation>ピクセル</translation>
    </message>
    <message>
        <source>Crop size to contents</source>
        <translation>サイズを内容に合わせて切り抜く</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高さ</translation>
    </message>
    <message>
        <source>Crop to background image</source>
        <translation>背景画像に合わせて切り抜く</translation>
    </message>
    <message>
        <source>Background image</source>
        <translation>背景画像</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>参照</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>クリア</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>表示</translation>
    </message>
    <message>
        <source>Issues</source>
        <translation>問題</translation>
    </message>
    <message>
        <source>Background mode</source>
        <translation>背景モード</translation>
    </message>
    <message>
        <source>Background colour</source>
        <translation>背景色</translation>
    </message>
    <message>
        <source>Grid colour</source>
        <translation>グリッドの色</translation>
    </message>
    <message>
        <source>Grid spacing</source>
        <translation>グリッドの間隔</translation>
    </message>
    <message>
        <source>Grid subdivisions</source>
        <translation>グリッドの分割数</translation>
    </message>
    <message>
        <source>Show grid</source>
        <translation>グリッドを表示</translation>
    </message>
    <message>
        <source>Snap to grid</source>
        <translation>グリッドにスナップ</translation>
    </message>
    <message>
        <source>Browse for background</source>
        <translation>背景を参照</translation>
    </message>
    <message>
        <source>Clear background</source>
        <translation>背景をクリア</translation>
    </message>
    <message>
        <source>Show on disk</source>
        <translation>ディスク上で表示</translation>
    </message>
    <message>
        <source>Image is not found</source>
        <translation>画像が見つかりません</translation>
    </message>
    <message>
        <source>Actual Size</source>
        <translation>実際のサイズ</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>フィット</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>フィル</translation>
    </message>
    <message>
        <source>Stretch</source>
        <translation>ストレッチ</translation>
    </message>
    <message>
        <source>Crop Size To Image</source>
        <translation>サイズを画像に合わせて切り抜く</translation>
    </message>
    <message>
        <source>No background set</source>
        <translation>背景が設定されていません</translation>
    </message>
</context>
<context>
    <name>PanoramaViewWidget</name>
    <message>
        <source>Delete Panorama</source>
        <translation>パノラマを削除</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Panorama - Read Only</source>
        <translation>パノラマ - 読み取り専用</translation>
    </message>
    <message>
        <source>Panorama</source>
        <translation>パノラマ</translation>
    </message>
    <message>
        <source>No item selected</source>
        <translation>項目が選択されていません</translation>
    </message>
    <message>
        <source>New Panorama</source>
        <translation>新しいパノラマ</translation>
    </message>
    <message>
        <source>Properties...</source>
        <translation>プロパティ...</translation>
    </message>
    <message>
        <source>Edit the properties of the current panorama</source>
        <translation>現在のパノラマのプロパティを編集します</translation>
    </message>
    <message>
        <source>New...</source>
        <translation>新規...</translation>
    </message>
    <message>
        <source>Manage Panoramas...</source>
        <translation>パノラマを管理...</translation>
    </message>
    <message>
        <source>Manage...</source>
        <translation>管理...</translation>
    </message>
    <message>
        <source>Panorama Properties...</source>
        <translation>パノラマのプロパティ...</translation>
    </message>
    <message>
        <source>Project Contents</source>
        <translation>プロジェクトの内容</translation>
    </message>
    <message>
        <source>Item Properties</source>
        <translation>アイテムのプロパティ</translation>
    </message>
    <message>
        <source>Preview Media</source>
        <translation>メディアのプレビュー</translation>
    </message>
    <message>
        <source>Media Library</source>
        <translation>メディアライブラリ</translation>
    </message>
</context>
<context>
    <name>PasswordDialog</name>
    <message>
        <source>&amp;Ok</source>
        <translation>OK(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>キャンセル(&amp;C)</translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation>パスワードの変更</translation>
    </message>
    <message>
        <source>Enter New Password</source>
        <translation>新しいパスワードを入力</translation>
    </message>
    <message>
        <source>Enter Password</source>
        <translation>パスワードを入力</translation>
    </message>
</context>
<context>
    <name>PlayActionTypeModel</name>
    <message>
        <source>Play media</source>
        <translation>メディアを再生</translation>
    </message>
    <message>
        <source>Delay</source>
        <translation>待機</translation>
    </message>
    <message>
        <source>Fire trigger</source>
        <translation>トリガーを発行</translation>
    </message>
    <message>
        <source>Master intensity</source>
        <translation>マスター輝度</translation>
    </message>
    <message>
        <source>Start timeline</source>
        <translation>タイムラインを開始</translation>
    </message>
    <message>
        <source>Release timeline</source>
        <translation>タイムラインをリリース</translation>
    </message>
    <message>
        <source>Toggle timeline</source>
        <translation>タイムラインを切り替え</translation>
    </message>
</context>
<context>
    <name>PlaybackGroup</name>
    <message>
        <source>Group %1</source>
        <translation>グループ %1</translation>
    </message>
</context>
<context>
    <name>PlaylistEditorWidget</name>
    <message>
        <source>Start</source>
        <translation>開始</translation>
    </message>
    <message>
        <source>Main</source>
        <translation>メイン</translation>
    </message>
    <message>
        <source>End</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>アクション</translation>
    </message>
    <message>
        <source>Media</source>
        <translation>メディア</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Panorama</source>
        <translation>パノラマ</translation>
    </message>
    <message>
        <source>Playlist properties</source>
        <translation>プレイリストのプロパティ</translation>
    </message>
    <message>
        <source>Loop main playlist</source>
        <translation>メインプレイリストをループ</translation>
    </message>
    <message>
        <source>Playlist Editor</source>
        <translation>プレイリストエディター</translation>
    </message>
    <message>
        <source>Drag actions or media above to create a playlist</source>
        <translation>上にアクションまたはメディアをドラッグしてプレイリストを作成</translation>
    </message>
    <message>
        <source>Set loop behaviour</source>
        <translation>ループ動作を設定</translation>
    </message>
</context>
<context>
    <name>PlaylistItemEditorWidget</name>
    <message>
        <source>Duplicate Action (%1 Drag)</source>
        <translation>アクションを複製 (%1 + ドラッグ)</translation>
    </message>
    <message>
        <source>Delete Action</source>
        <translation>アクションを削除</translation>
    </message>
</context>
<context>
    <name>PlaylistOverrideItem</name>
    <message>
        <source>Next Page</source>
        <translation>次のページ</translation>
    </message>
    <message>
        <source>Previous Page</source>
        <translation>前のページ</translation>
    </message>
</context>
<context>
    <name>PlaylistOverrideWidget</name>
    <message>
        <source>%1 of %2</source>
        <translation>%1 / %2</translation>
    </message>
</context>
<context>
    <name>PlaylistPickerWidget</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>プレイリスト</translation>
    </message>
    <message>
        <source>New...</source>
        <translation>新規...</translation>
    </message>
    <message>
        <source>Duplicate and edit...</source>
        <translation>複製して編集...</translation>
    </message>
    <message>
        <source>Edit...</source>
        <translation>編集...</translation>
    </message>
    <message>
        <source>- Start - </source>
        <translation>- 開始 - </translation>
    </message>
    <message>
        <source>- Main -</source>
        <translation>- メイン -</translation>
    </message>
    <message>
        <source>- End -</source>
        <translation>- 終了 -</translation>
    </message>
</context>
<context>
    <name>PlaylistPropertiesWidget</name>
    <message>
        <source>Below normal</source>
        <translation>通常より低い</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>通常</translation>
    </message>
    <message>
        <source>Above normal</source>
        <translation>通常より高い</translation>
    </message>
    <message>
        <source>Set playlist priority</source>
        <translation>プレイリストの優先度を設定</translation>
    </message>
    <message>
        <source>Set playlist colour</source>
        <translation>プレイリストの色を設定</translation>
    </message>
    <message>
        <source>Set playlist fade</source>
        <translation>プレイリストのフェードを設定</translation>
    </message>
    <message>
        <source>Set playlist override visibility</source>
        <translation>プレイリストのオーバーライドでの表示を設定</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>Priority</source>
        <translation>優先度</translation>
    </message>
    <message>
        <source>Tag</source>
        <translation>タグ</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>青</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>緑</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>黄</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>赤</translation>
    </message>
    <message>
        <source>Fade</source>
        <translation>フェード</translation>
    </message>
    <message>
        <source>Hidden from override</source>
        <translation>オーバーライドに表示しない</translation>
    </message>
    <message>
        <source>Allow start actions</source>
        <translation>開始アクションを許可</translation>
    </message>
    <message>
        <source>Allow end actions</source>
        <translation>終了アクションを許可</translation>
    </message>
</context>
<context>
    <name>PlaylistView</name>
    <message>
        <source>New playlist</source>
        <translation>新しいプレイリスト</translation>
    </message>
    <message>
        <source>Edit playlist...</source>
        <translation>プレイリストを編集...</translation>
    </message>
    <message>
        <source>Duplicate playlist</source>
        <translation>プレイリストを複製</translation>
    </message>
    <message>
        <source>Remove playlist</source>
        <translation>プレイリストを削除</translation>
    </message>
    <message numerus="yes">
        <source>This playlist is played by %n scheduled event(s).</source>
        <translation>
            <numerusform>このプレイリストは %n 件のスケジュールイベントで再生されます。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Removing the playlist also removes its %n scheduled event(s).</source>
        <translation>
            <numerusform>プレイリストを削除すると、そのスケジュールイベント %n 件も削除されます。</numerusform>
        </translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>削除</translation>
    </message>
</context>
<context>
    <name>PlaylistViewWidget</name>
    <message>
        <source>Playlists</source>
        <translation>プレイリスト</translation>
    </message>
    <message>
        <source>New unscheduled playlist...</source>
        <translation>スケジュールなしの新しいプレイリスト...</translation>
    </message>
</context>
<context>
    <name>ProgressOverlayWidget</name>
    <message>
        <source>Please wait...</source>
        <translation>お待ちください...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>ProjectContentsWidget</name>
    <message>
        <source>Add to Panorama</source>
        <translation>パノラマに追加</translation>
    </message>
    <message>
        <source>Expand All</source>
        <translation>すべて展開</translation>
    </message>
    <message>
        <source>Expand Groups</source>
        <translation>グループを展開</translation>
    </message>
    <message>
        <source>Collapse All</source>
        <translation>すべて折りたたむ</translation>
    </message>
    <message>
        <source>Hide Unused Rows</source>
        <translation>未使用の行を隠す</translation>
    </message>
    <message>
        <source>Pixel Matrices</source>
        <translation>ピクセルマトリクス</translation>
    </message>
    <message>
        <source>Controllers</source>
        <translation>コントローラー</translation>
    </message>
    <message>
        <source>The output is %1 x %2 pixels, too large to place on a panorama.</source>
        <translation>この出力は %1 x %2 ピクセルで、パノラマに配置するには大きすぎます。</translation>
    </message>
</context>
<context>
    <name>ProjectManagementWidget</name>
    <message>
        <source>Project</source>
        <translation>プロジェクト</translation>
    </message>
</context>
<context>
    <name>ProjectsViewWidget</name>
    <message>
        <source>IP/Hostname(:Port)</source>
        <translation>IP/ホスト名(:ポート)</translation>
    </message>
    <message>
        <source>Load %1...</source>
        <translation>%1 を読み込む...</translation>
    </message>
    <message>
        <source>Delete Project</source>
        <translation>プロジェクトを削除</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>ログイン</translation>
    </message>
    <message>
        <source>Web Interface</source>
        <translation>Web インターフェイス</translation>
    </message>
    <message>
        <source>Manage Projects...</source>
        <translation>プロジェクトの管理...</translation>
    </message>
    <message>
        <source>Manage...</source>
        <translation>管理...</translation>
    </message>
    <message>
        <source>Find and edit the %1 projects</source>
        <translation>%1 のプロジェクトを検索して編集します</translation>
    </message>
    <message>
        <source>Project - Read Only</source>
        <translation>プロジェクト - 読み取り専用</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>プロジェクト</translation>
    </message>
    <message>
        <source>Use the Device at %1</source>
        <translation>%1 のデバイスを使用</translation>
    </message>
    <message>
        <source>Use %1</source>
        <translation>%1 を使用</translation>
    </message>
</context>
<context>
    <name>QAbstractListModel</name>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>解像度</translation>
    </message>
    <message>
        <source>Frame rate</source>
        <translation>フレームレート</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>長さ</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>ビットレート</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>形式</translation>
    </message>
    <message>
        <source>Set Folder Name</source>
        <translation>フォルダー名を設定</translation>
    </message>
    <message>
        <source>Source media not found</source>
        <translation>ソースメディアが見つかりません</translation>
    </message>
    <message>
        <source>Source media not found: %1</source>
        <translation>ソースメディアが見つかりません: %1</translation>
    </message>
</context>
<context>
    <name>QDialog</name>
    <message>
        <source>Send Feedback</source>
        <translation>フィードバックを送信</translation>
    </message>
    <message>
        <source>Thank you for sending feedback on %1. Please let us know your thoughts on the product.
Please provide an email address so we can contact you about your feedback.
If you don&apos;t want to use this built in form, please send email to %2</source>
        <translation>%1 へのフィードバックをお寄せいただきありがとうございます。製品についてのご意見をお聞かせください。
フィードバックについてご連絡できるよう、メールアドレスをご入力ください。
このフォームを使用しない場合は、%2 までメールでお送りください</translation>
    </message>
    <message>
        <source>This copy of %1 was built without the settings for sending feedback, so this form cannot send it.</source>
        <translation>この %1 は フィードバック送信用の設定なしでビルドされているため、このフォームからは送信できません。</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>フィードバック</translation>
    </message>
    <message>
        <source>Message sent ok</source>
        <translation>メッセージを送信しました</translation>
    </message>
    <message>
        <source>Message send failed</source>
        <translation>メッセージを送信できませんでした</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Edit error</source>
        <translation>編集エラー</translation>
    </message>
    <message>
        <source>An unknown error occurred when editing via:</source>
        <translation>次の操作で編集中に不明なエラーが発生しました:</translation>
    </message>
    <message>
        <source>Controllers</source>
        <translation>コントローラー</translation>
    </message>
    <message>
        <source>Panorama</source>
        <translation>パノラマ</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>スケジュール</translation>
    </message>
    <message>
        <source>Override</source>
        <translation>オーバーライド</translation>
    </message>
    <message>
        <source>Media files (%1)</source>
        <translation>メディアファイル (%1)</translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation>すべてのファイル (*.*)</translation>
    </message>
    <message>
        <source>Media</source>
        <translation>メディア</translation>
    </message>
    <message>
        <source>Select media to import</source>
        <translation>インポートするメディアを選択</translation>
    </message>
    <message>
        <source>Select replacement media file</source>
        <translation>置き換えるメディアファイルを選択</translation>
    </message>
    <message>
        <source>Timeline %1</source>
        <translation>タイムライン %1</translation>
    </message>
    <message>
        <source>User</source>
        <translation>ユーザー</translation>
    </message>
    <message>
        <source>Set Panorama Content Instance Locked</source>
        <translation>パノラマコンテンツのインスタンスのロックを設定</translation>
    </message>
    <message>
        <source>Set Panorama Name</source>
        <translation>パノラマの名前を設定</translation>
    </message>
    <message>
        <source> ddd d MMM</source>
        <comment>format: Mon 1 Feb</comment>
        <translation> M月d日(ddd)</translation>
    </message>
    <message>
        <source>ddd d</source>
        <comment>format: Tue 2</comment>
        <translation>d日(ddd)</translation>
    </message>
    <message>
        <source>Separate schedule instance</source>
        <translation>スケジュールの回を切り離す</translation>
    </message>
    <message>
        <source>Calendar Locale</source>
        <translation>カレンダーのロケール</translation>
    </message>
    <message>
        <source>This locale is used to preview astronomical events in the Schedule view.
This does not affect playback; controllers will use the locale specified by their project.</source>
        <translation>このロケールは、スケジュール表示で天文イベントをプレビューするために使用されます。
再生には影響しません。コントローラーはプロジェクトで指定されたロケールを使用します。</translation>
    </message>
    <message>
        <source>Set Preview Locale</source>
        <translation>プレビューのロケールを設定</translation>
    </message>
    <message>
        <source>INVALID</source>
        <translation>無効</translation>
    </message>
    <message>
        <source>Database %1 Array %2 Object %3</source>
        <translation>データベース %1 配列 %2 オブジェクト %3</translation>
    </message>
    <message>
        <source>An internal error occurred when editing via %1</source>
        <translation>%1 で編集中に内部エラーが発生しました</translation>
    </message>
    <message>
        <source>%1 command</source>
        <translation>%1 コマンド</translation>
    </message>
    <message>
        <source>Internal error</source>
        <translation>内部エラー</translation>
    </message>
    <message>
        <source>Commit failure</source>
        <translation>コミットに失敗しました</translation>
    </message>
    <message>
        <source>Database already present</source>
        <translation>データベースはすでに存在します</translation>
    </message>
    <message>
        <source>Database not present</source>
        <translation>データベースが存在しません</translation>
    </message>
    <message>
        <source>Database not initialised</source>
        <translation>データベースが初期化されていません</translation>
    </message>
    <message>
        <source>File open error</source>
        <translation>ファイルを開く際のエラー</translation>
    </message>
    <message>
        <source>Unknown array</source>
        <translation>不明な配列</translation>
    </message>
    <message>
        <source>File save error</source>
        <translation>ファイルの保存エラー</translation>
    </message>
    <message>
        <source>Array not present</source>
        <translation>配列が存在しません</translation>
    </message>
    <message>
        <source>Array load error</source>
        <translation>配列の読み込みエラー</translation>
    </message>
    <message>
        <source>Recover ID failed</source>
        <translation>ID の復元に失敗しました</translation>
    </message>
    <message>
        <source>Swap error</source>
        <translation>スワップエラー</translation>
    </message>
    <message>
        <source>Find error</source>
        <translation>検索エラー</translation>
    </message>
    <message>
        <source>Edit transaction already started</source>
        <translation>編集トランザクションはすでに開始されています</translation>
    </message>
    <message>
        <source>Edit transaction not started</source>
        <translation>編集トランザクションが開始されていません</translation>
    </message>
    <message>
        <source>Edit transaction calling transponders</source>
        <translation>編集トランザクションがトランスポンダーを呼び出しています</translation>
    </message>
    <message>
        <source>ID allocation failed on add</source>
        <translation>追加時に ID の割り当てに失敗しました</translation>
    </message>
    <message>
        <source>Added object already exists</source>
        <translation>追加したオブジェクトはすでに存在します</translation>
    </message>
    <message>
        <source>Sequence number mismatch on add</source>
        <translation>追加時にシーケンス番号が一致しません</translation>
    </message>
    <message>
        <source>Removed invalid object</source>
        <translation>無効なオブジェクトを削除しました</translation>
    </message>
    <message>
        <source>Sequence number mismatch on remove</source>
        <translation>削除時にシーケンス番号が一致しません</translation>
    </message>
    <message>
        <source>Restored object has pending edits</source>
        <translation>復元したオブジェクトに保留中の編集があります</translation>
    </message>
    <message>
        <source>Restored object already exists</source>
        <translation>復元したオブジェクトはすでに存在します</translation>
    </message>
    <message>
        <source>Restored invalid object</source>
        <translation>無効なオブジェクトを復元しました</translation>
    </message>
    <message>
        <source>ID allocation failed on restore</source>
        <translation>復元時に ID の割り当てに失敗しました</translation>
    </message>
    <message>
        <source>Replaced object has pending edits</source>
        <translation>置き換えたオブジェクトに保留中の編集があります</translation>
    </message>
    <message>
        <source>Replaced invalid object</source>
        <translation>無効なオブジェクトを置き換えました</translation>
    </message>
    <message>
        <source>Sequence number mismatch on replace</source>
        <translation>置き換え時にシーケンス番号が一致しません</translation>
    </message>
    <message>
        <source>Directory number already used</source>
        <translation>ディレクトリ番号はすでに使用されています</translation>
    </message>
    <message>
        <source>Directory number not used</source>
        <translation>ディレクトリ番号は使用されていません</translation>
    </message>
    <message>
        <source>Archive object not already present</source>
        <translation>アーカイブオブジェクトが存在しません</translation>
    </message>
    <message>
        <source>Not recording edits</source>
        <translation>編集を記録していません</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>不明なエラー</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Error parsing file header</source>
        <translation>ファイルヘッダーの解析中にエラーが発生しました</translation>
    </message>
    <message>
        <source>Unrecognised file format</source>
        <translation>認識できないファイル形式です</translation>
    </message>
    <message>
        <source>File format is too new</source>
        <translation>ファイル形式が新しすぎます</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>日曜日</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>月曜日</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>火曜日</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>水曜日</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>木曜日</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>金曜日</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>土曜日</translation>
    </message>
    <message>
        <source>Sun</source>
        <translation>日</translation>
    </message>
    <message>
        <source>Mon</source>
        <translation>月</translation>
    </message>
    <message>
        <source>Tue</source>
        <translation>火</translation>
    </message>
    <message>
        <source>Wed</source>
        <translation>水</translation>
    </message>
    <message>
        <source>Thu</source>
        <translation>木</translation>
    </message>
    <message>
        <source>Fri</source>
        <translation>金</translation>
    </message>
    <message>
        <source>Sat</source>
        <translation>土</translation>
    </message>
    <message>
        <source>January</source>
        <translation>1月</translation>
    </message>
    <message>
        <source>February</source>
        <translation>2月</translation>
    </message>
    <message>
        <source>March</source>
        <translation>3月</translation>
    </message>
    <message>
        <source>April</source>
        <translation>4月</translation>
    </message>
    <message>
        <source>May</source>
        <translation>5月</translation>
    </message>
    <message>
        <source>June</source>
        <translation>6月</translation>
    </message>
    <message>
        <source>July</source>
        <translation>7月</translation>
    </message>
    <message>
        <source>August</source>
        <translation>8月</translation>
    </message>
    <message>
        <source>September</source>
        <translation>9月</translation>
    </message>
    <message>
        <source>October</source>
        <translation>10月</translation>
    </message>
    <message>
        <source>November</source>
        <translation>11月</translation>
    </message>
    <message>
        <source>December</source>
        <translation>12月</translation>
    </message>
    <message>
        <source>First</source>
        <translation>第1</translation>
    </message>
    <message>
        <source>Second</source>
        <translation>第2</translation>
    </message>
    <message>
        <source>Third</source>
        <translation>第3</translation>
    </message>
    <message>
        <source>Fourth</source>
        <translation>第4</translation>
    </message>
    <message>
        <source>Fifth</source>
        <translation>第5</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>最終</translation>
    </message>
    <message>
        <source>Every</source>
        <translation>毎週</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>毎日</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>毎週</translation>
    </message>
    <message>
        <source>Monthly on date</source>
        <translation>毎月 (日付指定)</translation>
    </message>
    <message>
        <source>Monthly on day of week</source>
        <translation>毎月 (曜日指定)</translation>
    </message>
    <message>
        <source>Yearly</source>
        <translation>毎年</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>カスタム</translation>
    </message>
    <message>
        <source>Hourly</source>
        <translation>毎時</translation>
    </message>
    <message>
        <source>First %1 on or after %2 %3 at %4</source>
        <translation>%2%3日以降の最初の%1 %4</translation>
    </message>
    <message>
        <source>Last %1 of %2 at %3</source>
        <translation>%2の最終%1 %3</translation>
    </message>
    <message>
        <source> Local Standard Time</source>
        <translation> 地方標準時</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>不明</translation>
    </message>
    <message>
        <source>Linear</source>
        <comment>Dimmer curve name</comment>
        <translation>リニア</translation>
    </message>
    <message>
        <source>NonDim</source>
        <comment>Dimmer curve name</comment>
        <translation>ノンディム</translation>
    </message>
    <message>
        <source>5% Preheat</source>
        <comment>Dimmer curve name</comment>
        <translation>5% プリヒート</translation>
    </message>
    <message>
        <source>10% Preheat</source>
        <comment>Dimmer curve name</comment>
        <translation>10% プリヒート</translation>
    </message>
    <message>
        <source>Accelerate</source>
        <comment>Dimmer curve name</comment>
        <translation>加速</translation>
    </message>
    <message>
        <source>Brake</source>
        <comment>Dimmer curve name</comment>
        <translation>ブレーキ</translation>
    </message>
    <message>
        <source>Damped</source>
        <comment>Dimmer curve name</comment>
        <translation>ダンプ</translation>
    </message>
    <message>
        <source>Square Law</source>
        <comment>Dimmer curve name</comment>
        <translation>二乗則</translation>
    </message>
    <message>
        <source>Intensity</source>
        <comment>Kind</comment>
        <translation>輝度</translation>
    </message>
    <message>
        <source>Position</source>
        <comment>Kind</comment>
        <translation>ポジション</translation>
    </message>
    <message>
        <source>Colour</source>
        <comment>Kind</comment>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Beam Image</source>
        <comment>Kind</comment>
        <translation>ビームイメージ</translation>
    </message>
    <message>
        <source>Beam Shape</source>
        <comment>Kind</comment>
        <translation>ビームシェイプ</translation>
    </message>
    <message>
        <source>Media</source>
        <comment>Kind</comment>
        <translation>メディア</translation>
    </message>
    <message>
        <source>Control</source>
        <comment>Kind</comment>
        <translation>コントロール</translation>
    </message>
    <message>
        <source>Calculated</source>
        <comment>Kind</comment>
        <translation>計算値</translation>
    </message>
    <message>
        <source>DALI</source>
        <comment>Kind</comment>
        <translation>DALI</translation>
    </message>
    <message>
        <source>None</source>
        <comment>Offset Style</comment>
        <translation>なし</translation>
    </message>
    <message>
        <source>Spread</source>
        <comment>Offset Style</comment>
        <translation>スプレッド</translation>
    </message>
    <message>
        <source>Chaser</source>
        <comment>Offset Style</comment>
        <translation>チェイサー</translation>
    </message>
    <message>
        <source>Once</source>
        <comment>Offset Style</comment>
        <translation>1 回</translation>
    </message>
    <message>
        <source>Chaser-Once</source>
        <comment>Offset Style</comment>
        <translation>チェイサー (1 回)</translation>
    </message>
    <message>
        <source>Default</source>
        <comment>XFade Path</comment>
        <translation>デフォルト</translation>
    </message>
    <message>
        <source>Linear</source>
        <comment>XFade Path</comment>
        <translation>リニア</translation>
    </message>
    <message>
        <source>Start</source>
        <comment>XFade Path</comment>
        <translation>開始時</translation>
    </message>
    <message>
        <source>End</source>
        <comment>XFade Path</comment>
        <translation>終了時</translation>
    </message>
    <message>
        <source>Braked</source>
        <comment>XFade Path</comment>
        <translation>ブレーキ</translation>
    </message>
    <message>
        <source>Accelerated</source>
        <comment>XFade Path</comment>
        <translation>加速</translation>
    </message>
    <message>
        <source>Damped</source>
        <comment>XFade Path</comment>
        <translation>ダンプ</translation>
    </message>
    <message>
        <source>Overshoot</source>
        <comment>XFade Path</comment>
        <translation>オーバーシュート</translation>
    </message>
    <message>
        <source>Col At Start</source>
        <comment>XFade Path</comment>
        <translation>カラーを先頭で</translation>
    </message>
    <message>
        <source>Col At End</source>
        <comment>XFade Path</comment>
        <translation>カラーを末尾で</translation>
    </message>
    <message>
        <source>Int At Start</source>
        <comment>XFade Path</comment>
        <translation>輝度を先頭で</translation>
    </message>
    <message>
        <source>Int At End</source>
        <comment>XFade Path</comment>
        <translation>輝度を末尾で</translation>
    </message>
    <message>
        <source>Colour First</source>
        <comment>XFade Path</comment>
        <translation>カラー優先</translation>
    </message>
    <message>
        <source>Intensity First</source>
        <comment>XFade Path</comment>
        <translation>輝度優先</translation>
    </message>
    <message>
        <source>Forwards</source>
        <comment>Skew Direction</comment>
        <translation>順方向</translation>
    </message>
    <message>
        <source>Backwards</source>
        <comment>Skew Direction</comment>
        <translation>逆方向</translation>
    </message>
    <message>
        <source>In</source>
        <comment>Skew Direction</comment>
        <translation>内向き</translation>
    </message>
    <message>
        <source>Out</source>
        <comment>Skew Direction</comment>
        <translation>外向き</translation>
    </message>
    <message>
        <source>Shuffled</source>
        <comment>Skew Direction</comment>
        <translation>シャッフル</translation>
    </message>
    <message>
        <source>None</source>
        <comment>Skew Type</comment>
        <translation>なし</translation>
    </message>
    <message>
        <source>Snaps</source>
        <comment>Skew Type</comment>
        <translation>スナップ</translation>
    </message>
    <message>
        <source>Individually</source>
        <comment>Skew Type</comment>
        <translation>個別</translation>
    </message>
    <message>
        <source>Wave</source>
        <comment>Skew Type</comment>
        <translation>ウェーブ</translation>
    </message>
    <message>
        <source>Spread</source>
        <comment>Skew Type</comment>
        <translation>スプレッド</translation>
    </message>
    <message>
        <source>Staggered</source>
        <comment>Skew Type</comment>
        <translation>段階的</translation>
    </message>
    <message>
        <source>Multispeed</source>
        <comment>Skew Type</comment>
        <translation>マルチスピード</translation>
    </message>
    <message>
        <source>None</source>
        <comment>2D Skew Type</comment>
        <translation>なし</translation>
    </message>
    <message>
        <source>Wipe</source>
        <comment>2D Skew Type</comment>
        <translation>ワイプ</translation>
    </message>
    <message>
        <source>Iris Open</source>
        <comment>2D Skew Type</comment>
        <translation>アイリスオープン</translation>
    </message>
    <message>
        <source>Iris Close</source>
        <comment>2D Skew Type</comment>
        <translation>アイリスクローズ</translation>
    </message>
    <message>
        <source>Radial Wipe (CW)</source>
        <comment>2D Skew Type</comment>
        <translation>放射状ワイプ (時計回り)</translation>
    </message>
    <message>
        <source>Curtain Open</source>
        <comment>2D Skew Type</comment>
        <translation>カーテンオープン</translation>
    </message>
    <message>
        <source>Curtain Close</source>
        <comment>2D Skew Type</comment>
        <translation>カーテンクローズ</translation>
    </message>
    <message>
        <source>Radial Wipe (CCW)</source>
        <comment>2D Skew Type</comment>
        <translation>放射状ワイプ (反時計回り)</translation>
    </message>
    <message>
        <source>None</source>
        <comment>Effect shape name</comment>
        <translation>なし</translation>
    </message>
    <message>
        <source>Sine</source>
        <comment>Effect shape name</comment>
        <translation>サイン波</translation>
    </message>
    <message>
        <source>Cosine</source>
        <comment>Effect shape name</comment>
        <translation>コサイン波</translation>
    </message>
    <message>
        <source>Square</source>
        <comment>Effect shape name</comment>
        <translation>矩形波</translation>
    </message>
    <message>
        <source>Triangle</source>
        <comment>Effect shape name</comment>
        <translation>三角波</translation>
    </message>
    <message>
        <source>Ramp Up</source>
        <comment>Effect shape name</comment>
        <translation>ランプアップ</translation>
    </message>
    <message>
        <source>Ramp Down</source>
        <comment>Effect shape name</comment>
        <translation>ランプダウン</translation>
    </message>
    <message>
        <source>Auto</source>
        <comment>DVI Resolution String</comment>
        <translation>自動</translation>
    </message>
    <message>
        <source>1920x1080</source>
        <comment>DVI Resolution String</comment>
        <translation>1920x1080</translation>
    </message>
    <message>
        <source>1600x1200</source>
        <comment>DVI Resolution String</comment>
        <translation>1600x1200</translation>
    </message>
    <message>
        <source>1280x1024</source>
        <comment>DVI Resolution String</comment>
        <translation>1280x1024</translation>
    </message>
    <message>
        <source>1440x900</source>
        <comment>DVI Resolution String</comment>
        <translation>1440x900</translation>
    </message>
    <message>
        <source>1024x768</source>
        <comment>DVI Resolution String</comment>
        <translation>1024x768</translation>
    </message>
    <message>
        <source>Square</source>
        <comment>Element shape name</comment>
        <translation>四角</translation>
    </message>
    <message>
        <source>Round</source>
        <comment>Element shape name</comment>
        <translation>丸</translation>
    </message>
    <message>
        <source>Dependent</source>
        <comment>SpaceType name</comment>
        <translation>従属</translation>
    </message>
    <message>
        <source>Independent</source>
        <comment>SpaceType name</comment>
        <translation>独立</translation>
    </message>
    <message>
        <source>Independent Except Off</source>
        <comment>SpaceType name</comment>
        <translation>独立 (オフを除く)</translation>
    </message>
    <message>
        <source>All Content Targets</source>
        <comment>Content Target name</comment>
        <translation>すべてのコンテンツターゲット</translation>
    </message>
    <message>
        <source>Primary</source>
        <comment>Content Target name</comment>
        <translation>プライマリ</translation>
    </message>
    <message>
        <source>Secondary</source>
        <comment>Content Target name</comment>
        <translation>セカンダリ</translation>
    </message>
    <message>
        <source>Target 3</source>
        <comment>Content Target name</comment>
        <translation>ターゲット 3</translation>
    </message>
    <message>
        <source>Target 4</source>
        <comment>Content Target name</comment>
        <translation>ターゲット 4</translation>
    </message>
    <message>
        <source>Target 5</source>
        <comment>Content Target name</comment>
        <translation>ターゲット 5</translation>
    </message>
    <message>
        <source>Target 6</source>
        <comment>Content Target name</comment>
        <translation>ターゲット 6</translation>
    </message>
    <message>
        <source>Target 7</source>
        <comment>Content Target name</comment>
        <translation>ターゲット 7</translation>
    </message>
    <message>
        <source>Target 8</source>
        <comment>Content Target name</comment>
        <translation>ターゲット 8</translation>
    </message>
    <message>
        <source>Invalid parameter type</source>
        <translation>パラメーターの種類が無効です</translation>
    </message>
    <message>
        <source>Invalid parameter function</source>
        <translation>パラメーターの機能が無効です</translation>
    </message>
    <message>
        <source>Invalid patch offset</source>
        <translation>パッチオフセットが無効です</translation>
    </message>
    <message>
        <source>No paramranges specified</source>
        <translation>パラメーター範囲が指定されていません</translation>
    </message>
    <message>
        <source>No parameters specified</source>
        <translation>パラメーターが指定されていません</translation>
    </message>
    <message>
        <source>No patch points specified</source>
        <translation>パッチポイントが指定されていません</translation>
    </message>
    <message>
        <source>Invalid patch point specified</source>
        <translation>無効なパッチポイントが指定されています</translation>
    </message>
    <message>
        <source>Empty patch point specified</source>
        <translation>空のパッチポイントが指定されています</translation>
    </message>
    <message>
        <source>Number of channels in element doesn&apos;t match total footprint</source>
        <translation>要素のチャンネル数が合計フットプリントと一致しません</translation>
    </message>
    <message>
        <source>No name specified</source>
        <translation>名前が指定されていません</translation>
    </message>
    <message>
        <source>Invalid model class</source>
        <translation>モデルクラスが無効です</translation>
    </message>
    <message>
        <source>Model class is not set</source>
        <translation>モデルクラスが設定されていません</translation>
    </message>
    <message>
        <source>Invalid manufacturer id</source>
        <translation>メーカー ID が無効です</translation>
    </message>
    <message>
        <source>ModelId not set</source>
        <translation>ModelId が設定されていません</translation>
    </message>
    <message>
        <source>Invalid model key</source>
        <translation>モデルキーが無効です</translation>
    </message>
    <message>
        <source>No elements specified</source>
        <translation>要素が指定されていません</translation>
    </message>
    <message>
        <source>Geometry does not match visible element count</source>
        <translation>ジオメトリが表示要素の数と一致しません</translation>
    </message>
    <message>
        <source>Patch Lookup size doesn&apos;t match element count</source>
        <translation>パッチ参照のサイズが要素の数と一致しません</translation>
    </message>
    <message>
        <source>Patchmap contains duplicate or invalid entries</source>
        <translation>パッチマップに重複または無効なエントリがあります</translation>
    </message>
    <message>
        <source>Element dimensions not initialised</source>
        <translation>要素のサイズが初期化されていません</translation>
    </message>
    <message>
        <source>Fountain fixtures must have a square shape</source>
        <translation>噴水フィクスチャーの形状は四角でなければなりません</translation>
    </message>
    <message>
        <source>Only LED and fountain fixtures can have a shape that isn&apos;t round</source>
        <translation>丸以外の形状にできるのは LED フィクスチャーと噴水フィクスチャーのみです</translation>
    </message>
    <message>
        <source>Welcome</source>
        <translation>ようこそ</translation>
    </message>
    <message>
        <source>Controller</source>
        <translation>コントローラー</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>デフォルト</translation>
    </message>
    <message>
        <source>Replication</source>
        <translation>レプリケーション</translation>
    </message>
    <message>
        <source>Pixel Matrix</source>
        <translation>ピクセルマトリクス</translation>
    </message>
    <message>
        <source>Sawtooth</source>
        <comment>Effect shape name</comment>
        <translation>のこぎり波</translation>
    </message>
    <message>
        <source>Unnamed Folder</source>
        <translation>名前のないフォルダー</translation>
    </message>
    <message>
        <source>Media %1</source>
        <translation>メディア %1</translation>
    </message>
    <message>
        <source>Playlist %1</source>
        <translation>プレイリスト %1</translation>
    </message>
    <message>
        <source>Composition</source>
        <translation>コンポジション</translation>
    </message>
    <message>
        <source>the fixture(s)</source>
        <translation>フィクスチャー</translation>
    </message>
    <message>
        <source>fixture(s)</source>
        <translation>フィクスチャー</translation>
    </message>
    <message>
        <source>the fixture element(s)</source>
        <translation>フィクスチャー要素</translation>
    </message>
    <message>
        <source>fixture element(s)</source>
        <translation>フィクスチャー要素</translation>
    </message>
    <message>
        <source>the fixture instance(s)</source>
        <translation>フィクスチャーインスタンス</translation>
    </message>
    <message>
        <source>fixture instance(s)</source>
        <translation>フィクスチャーインスタンス</translation>
    </message>
    <message>
        <source>the scene(s)</source>
        <translation>シーン</translation>
    </message>
    <message>
        <source>scene(s)</source>
        <translation>シーン</translation>
    </message>
    <message>
        <source>the function(s)</source>
        <translation>ファンクション</translation>
    </message>
    <message>
        <source>function(s)</source>
        <translation>ファンクション</translation>
    </message>
    <message>
        <source>the custom preset(s)</source>
        <translation>カスタムプリセット</translation>
    </message>
    <message>
        <source>custom preset(s)</source>
        <translation>カスタムプリセット</translation>
    </message>
    <message>
        <source>the font(s)</source>
        <translation>フォント</translation>
    </message>
    <message>
        <source>font(s)</source>
        <translation>フォント</translation>
    </message>
    <message>
        <source>the interface(s)</source>
        <translation>インターフェイス</translation>
    </message>
    <message>
        <source>interface(s)</source>
        <translation>インターフェイス</translation>
    </message>
    <message>
        <source>the timeline(s)</source>
        <translation>タイムライン</translation>
    </message>
    <message>
        <source>timeline(s)</source>
        <translation>タイムライン</translation>
    </message>
    <message>
        <source>the trigger(s)</source>
        <translation>トリガー</translation>
    </message>
    <message>
        <source>trigger(s)</source>
        <translation>トリガー</translation>
    </message>
    <message>
        <source>the remote devices(s)</source>
        <translation>リモートデバイス</translation>
    </message>
    <message>
        <source>remote device(s)</source>
        <translation>リモートデバイス</translation>
    </message>
    <message>
        <source>the power supplies</source>
        <translation>電源</translation>
    </message>
    <message>
        <source>power supply(s)</source>
        <translation>電源</translation>
    </message>
    <message>
        <source>the layout(s)</source>
        <translation>レイアウト</translation>
    </message>
    <message>
        <source>layout(s)</source>
        <translation>レイアウト</translation>
    </message>
    <message>
        <source>the page(s)</source>
        <translation>ページ</translation>
    </message>
    <message>
        <source>page(s)</source>
        <translation>ページ</translation>
    </message>
    <message>
        <source>the control(s)</source>
        <translation>コントロール</translation>
    </message>
    <message>
        <source>control(s)</source>
        <translation>コントロール</translation>
    </message>
    <message>
        <source>the theme(s)</source>
        <translation>テーマ</translation>
    </message>
    <message>
        <source>theme(s)</source>
        <translation>テーマ</translation>
    </message>
    <message>
        <source>the folder(s)</source>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>folder(s)</source>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>the universes(s)</source>
        <translation>ユニバース</translation>
    </message>
    <message>
        <source>universe(s)</source>
        <translation>ユニバース</translation>
    </message>
    <message>
        <source>the fixture personalities</source>
        <translation>フィクスチャーパーソナリティ</translation>
    </message>
    <message>
        <source>fixture personality(s)</source>
        <translation>フィクスチャーパーソナリティ</translation>
    </message>
    <message>
        <source>the composition(s)</source>
        <translation>コンポジション</translation>
    </message>
    <message>
        <source>composition(s)</source>
        <translation>コンポジション</translation>
    </message>
    <message>
        <source>the IO module(s)</source>
        <translation>IO モジュール</translation>
    </message>
    <message>
        <source>IO module(s)</source>
        <translation>IO モジュール</translation>
    </message>
    <message>
        <source>the instance(s)</source>
        <translation>インスタンス</translation>
    </message>
    <message>
        <source>instance(s)</source>
        <translation>インスタンス</translation>
    </message>
    <message>
        <source>the space(s)</source>
        <translation>スペース</translation>
    </message>
    <message>
        <source>space(s)</source>
        <translation>スペース</translation>
    </message>
    <message>
        <source>the tag set(s)</source>
        <translation>タグセット</translation>
    </message>
    <message>
        <source>tag set(s)</source>
        <translation>タグセット</translation>
    </message>
    <message>
        <source>the tag(s)</source>
        <translation>タグ</translation>
    </message>
    <message>
        <source>tag(s)</source>
        <translation>タグ</translation>
    </message>
    <message>
        <source>the Tolv pass-through bus(es)</source>
        <translation>Tolv パススルーバス</translation>
    </message>
    <message>
        <source>Tolv pass-through bus(es)</source>
        <translation>Tolv パススルーバス</translation>
    </message>
    <message>
        <source>the third party device(s)</source>
        <translation>サードパーティ製デバイス</translation>
    </message>
    <message>
        <source>third party device(s)</source>
        <translation>サードパーティ製デバイス</translation>
    </message>
    <message>
        <source>the colour tag(s)</source>
        <translation>カラータグ</translation>
    </message>
    <message>
        <source>colour tag(s)</source>
        <translation>カラータグ</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>オーディオ</translation>
    </message>
    <message>
        <source>Scenes</source>
        <translation>シーン</translation>
    </message>
    <message>
        <source>DALI</source>
        <translation>DALI</translation>
    </message>
    <message>
        <source>Custom Presets</source>
        <translation>カスタムプリセット</translation>
    </message>
    <message>
        <source>Recordings</source>
        <translation>レコーディング</translation>
    </message>
    <message>
        <source>Linear</source>
        <comment>Contour type</comment>
        <translation>リニア</translation>
    </message>
    <message>
        <source>Radial</source>
        <comment>Contour type</comment>
        <translation>放射状</translation>
    </message>
    <message>
        <source>Conical</source>
        <comment>Contour type</comment>
        <translation>円錐</translation>
    </message>
    <message>
        <source>Square</source>
        <comment>Contour type</comment>
        <translation>四角</translation>
    </message>
    <message>
        <source>Noise</source>
        <comment>Contour type</comment>
        <translation>ノイズ</translation>
    </message>
    <message>
        <source>Perlin Noise</source>
        <comment>Contour type</comment>
        <translation>パーリンノイズ</translation>
    </message>
    <message>
        <source>Bilinear</source>
        <comment>Contour type</comment>
        <translation>バイリニア</translation>
    </message>
    <message>
        <source>None</source>
        <comment>Contour repeat</comment>
        <translation>なし</translation>
    </message>
    <message>
        <source>Sawtooth</source>
        <comment>Contour repeat</comment>
        <translation>のこぎり波</translation>
    </message>
    <message>
        <source>Triangle</source>
        <comment>Contour repeat</comment>
        <translation>三角波</translation>
    </message>
    <message>
        <source>Immediately</source>
        <comment>Text Change Behaviour</comment>
        <translation>すぐに</translation>
    </message>
    <message>
        <source>On Loop</source>
        <comment>Text Change Behaviour</comment>
        <translation>ループ時</translation>
    </message>
    <message>
        <source>On Release</source>
        <comment>Text Change Behaviour</comment>
        <translation>リリース時</translation>
    </message>
    <message>
        <source>Critical</source>
        <translation>重大</translation>
    </message>
    <message>
        <source>Terse</source>
        <translation>簡潔</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>通常</translation>
    </message>
    <message>
        <source>Extended</source>
        <translation>拡張</translation>
    </message>
    <message>
        <source>Verbose</source>
        <translation>詳細</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>デバッグ</translation>
    </message>
    <message>
        <source>System</source>
        <translation>システム</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>プロジェクト</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>時刻</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>出力</translation>
    </message>
    <message>
        <source>IO</source>
        <translation>IO</translation>
    </message>
    <message>
        <source>Trigger</source>
        <translation>トリガー</translation>
    </message>
    <message>
        <source>Controller API</source>
        <translation>コントローラー API</translation>
    </message>
    <message>
        <source>, Repeat Count %1</source>
        <translation>、繰り返し回数 %1</translation>
    </message>
    <message>
        <source>, Angle %1, Repeat Style %2</source>
        <translation>、角度 %1、繰り返しスタイル %2</translation>
    </message>
    <message>
        <source>, Repeat Style %1</source>
        <translation>、繰り返しスタイル %1</translation>
    </message>
    <message>
        <source>, Seed %1</source>
        <translation>、シード %1</translation>
    </message>
    <message>
        <source>, X Scale %1, Y Scale %2, Depth %3, Seed %4</source>
        <translation>、X スケール %1、Y スケール %2、深さ %3、シード %4</translation>
    </message>
    <message>
        <source>The limit has been reached.</source>
        <translation>上限に達しました。</translation>
    </message>
    <message numerus="yes">
        <source>You can only add %n more piece(s) of media in this location file.</source>
        <translation>
            <numerusform>このロケーションファイルに追加できるメディアはあと %n 個です。</numerusform>
        </translation>
    </message>
    <message>
        <source>There is insufficient capacity to add this media.</source>
        <translation>このメディアを追加するための容量が不足しています。</translation>
    </message>
    <message>
        <source>There is insufficient capacity to create these folders.</source>
        <translation>これらのフォルダーを作成するための容量が不足しています。</translation>
    </message>
    <message numerus="yes">
        <source>You can only create %n more folder(s) in this location file.</source>
        <translation>
            <numerusform>このロケーションファイルに作成できるフォルダーはあと %n 個です。</numerusform>
        </translation>
    </message>
    <message>
        <source>There is insufficient capacity to create these playlists.</source>
        <translation>これらのプレイリストを作成するための容量が不足しています。</translation>
    </message>
    <message>
        <source>You can only create %1 more playlists in this location file.</source>
        <translation>このロケーションファイルに作成できるプレイリストはあと %1 個です。</translation>
    </message>
    <message>
        <source>There is insufficient capacity to import these projects.</source>
        <translation>これらのプロジェクトをインポートするための容量が不足しています。</translation>
    </message>
    <message numerus="yes">
        <source>You can only create %n more projects(s).</source>
        <translation>
            <numerusform>作成できるプロジェクトはあと %n 個です。</numerusform>
        </translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>新しいフォルダー</translation>
    </message>
    <message>
        <source>Remove play action</source>
        <translation>再生アクションを削除</translation>
    </message>
    <message>
        <source>Remove play actions</source>
        <translation>再生アクションを削除</translation>
    </message>
    <message>
        <source>Replace play action</source>
        <translation>再生アクションを置換</translation>
    </message>
    <message>
        <source>Replace play actions</source>
        <translation>再生アクションを置換</translation>
    </message>
    <message>
        <source>%1 project (*.%2 *.%3)</source>
        <translation>%1 プロジェクト (*.%2 *.%3)</translation>
    </message>
    <message>
        <source>Other project (*.%1 *.%2)</source>
        <translation>その他のプロジェクト (*.%1 *.%2)</translation>
    </message>
    <message>
        <source>Select a project to import</source>
        <translation>インポートするプロジェクトを選択</translation>
    </message>
    <message>
        <source>Failed to open the project file: %1</source>
        <translation>プロジェクトファイルを開けませんでした: %1</translation>
    </message>
    <message>
        <source>The project header is not valid: %1</source>
        <translation>プロジェクトのヘッダーが無効です: %1</translation>
    </message>
    <message>
        <source>The project is too old to be used with %1, it must be saved in %2 2.5 or later</source>
        <translation>このプロジェクトは古すぎるため %1 では使用できません。%2 2.5 以降で保存する必要があります</translation>
    </message>
    <message>
        <source>The project was not created by %1</source>
        <translation>このプロジェクトは %1 で作成されたものではありません</translation>
    </message>
    <message>
        <source>Locate Project</source>
        <translation>プロジェクトを探す</translation>
    </message>
    <message>
        <source>The project, %1, cannot be found. Do you want to locate it?</source>
        <translation>プロジェクト %1 が見つかりません。場所を指定しますか?</translation>
    </message>
    <message>
        <source>Locate %1</source>
        <translation>%1 を探す</translation>
    </message>
    <message>
        <source>The selected project doesn&apos;t match the expected project</source>
        <translation>選択したプロジェクトは目的のプロジェクトと一致しません</translation>
    </message>
    <message>
        <source>Start</source>
        <comment>Timeline play action mode</comment>
        <translation>開始</translation>
    </message>
    <message>
        <source>Stop</source>
        <comment>Timeline play action mode</comment>
        <translation>停止</translation>
    </message>
    <message>
        <source>Toggle</source>
        <comment>Timeline play action mode</comment>
        <translation>切り替え</translation>
    </message>
    <message>
        <source>Jump to %1</source>
        <translation>%1 にジャンプ</translation>
    </message>
    <message>
        <source>Play %1</source>
        <translation>%1 を再生</translation>
    </message>
    <message>
        <source>Delay for %1</source>
        <translation>%1 待機</translation>
    </message>
    <message>
        <source>Fire trigger %1</source>
        <translation>トリガー %1 を発行</translation>
    </message>
    <message>
        <source>%1 timeline %2</source>
        <translation>タイムライン %2 を%1</translation>
    </message>
    <message>
        <source>Set intensity to %1%</source>
        <translation>輝度を %1% に設定</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is an unterminated wildcard</source>
        <translation>&quot;%1&quot; のワイルドカードが閉じられていません</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a valid hex character</source>
        <translation>&quot;%1&quot; は有効な 16 進文字ではありません</translation>
    </message>
    <message>
        <source>Invalid serial format</source>
        <comment>textToSerialString</comment>
        <translation>シリアル番号の形式が無効です</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>The location&apos;s record of which playlists use which media clips, and of the playlist numbers in use, could not be built. Media clips may appear unused and playlist numbers may be given twice.</source>
        <translation>どのプレイリストがどのメディアクリップを使用しているか、および使用中のプレイリスト番号についてのロケーションの記録を作成できませんでした。メディアクリップが未使用と表示されたり、プレイリスト番号が重複して割り当てられたりする可能性があります。</translation>
    </message>
    <message>
        <source>Admin</source>
        <comment>User access level</comment>
        <translation>管理者</translation>
    </message>
    <message>
        <source>Schedule</source>
        <comment>User access level</comment>
        <translation>スケジュール</translation>
    </message>
    <message>
        <source>Override</source>
        <comment>User access level</comment>
        <translation>オーバーライド</translation>
    </message>
    <message>
        <source>Scheduled event limit reached. This event will not be created.</source>
        <translation>スケジュールイベントの上限に達しました。このイベントは作成されません。</translation>
    </message>
    <message>
        <source>All Groups</source>
        <translation>すべてのグループ</translation>
    </message>
    <message>
        <source>All Fixtures</source>
        <translation>すべてのフィクスチャー</translation>
    </message>
    <message>
        <source>All Pixel Matrices</source>
        <translation>すべてのピクセルマトリクス</translation>
    </message>
    <message>
        <source>Failed to load %1</source>
        <translation>%1 を読み込めませんでした</translation>
    </message>
    <message>
        <source>Failed to clean the common folder</source>
        <translation>共通フォルダーをクリーンアップできませんでした</translation>
    </message>
    <message>
        <source>Failed to create the common folder</source>
        <translation>共通フォルダーを作成できませんでした</translation>
    </message>
    <message>
        <source>The project at %1 doesn&apos;t match the expected project</source>
        <translation>%1 のプロジェクトは目的のプロジェクトと一致しません</translation>
    </message>
    <message>
        <source>Failed to open %1</source>
        <translation>%1 を開けませんでした</translation>
    </message>
    <message>
        <source>Failed to clean the working folder %1</source>
        <translation>作業フォルダー %1 をクリーンアップできませんでした</translation>
    </message>
    <message>
        <source>Failed to create the working folder %1</source>
        <translation>作業フォルダー %1 を作成できませんでした</translation>
    </message>
    <message>
        <source>Failed to extract the project contents</source>
        <translation>プロジェクトの内容を展開できませんでした</translation>
    </message>
    <message>
        <source>Failed to read the project contents</source>
        <translation>プロジェクトの内容を読み取れませんでした</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>不明</translation>
    </message>
    <message>
        <source>The project %1 was saved in a newer version of %2. You must use version %3 or later to open it.</source>
        <translation>プロジェクト %1 は新しいバージョンの %2 で保存されています。開くにはバージョン %3 以降を使用する必要があります。</translation>
    </message>
    <message>
        <source>Failed to load the project %1: %2</source>
        <translation>プロジェクト %1 を読み込めませんでした: %2</translation>
    </message>
    <message>
        <source>Failed to create the controller folder</source>
        <translation>コントローラーフォルダーを作成できませんでした</translation>
    </message>
    <message>
        <source>it cannot be registered</source>
        <translation>登録できません</translation>
    </message>
    <message>
        <source>Unsupported fixture types</source>
        <translation>サポートされていないフィクスチャータイプ</translation>
    </message>
    <message>
        <source>This project contains fixture types that have changed during beta testing and may now not work correctly.
Please contact support if you need to continue using this project.</source>
        <translation>このプロジェクトには、ベータテスト中に変更されたフィクスチャータイプが含まれているため、正しく動作しない可能性があります。
このプロジェクトを引き続き使用する必要がある場合は、サポートにお問い合わせください。</translation>
    </message>
    <message>
        <source>All %1</source>
        <translation>すべての%1</translation>
    </message>
    <message>
        <source>There is insufficient capacity to create these panorama content instances.</source>
        <translation>これらのパノラマコンテンツのインスタンスを作成するための容量が不足しています。</translation>
    </message>
    <message numerus="yes">
        <source>You can only create %n more panorama content instance(s) in this location file.</source>
        <translation>
            <numerusform>このロケーションファイルに作成できるパノラマコンテンツのインスタンスはあと %n 個です。</numerusform>
        </translation>
    </message>
    <message>
        <source>New Panorama Content</source>
        <translation>新しいパノラマコンテンツ</translation>
    </message>
    <message>
        <source>Delete Panorama Content Instances</source>
        <translation>パノラマコンテンツのインスタンスを削除</translation>
    </message>
    <message>
        <source>Move Panorama Content Instance</source>
        <translation>パノラマコンテンツのインスタンスを移動</translation>
    </message>
    <message>
        <source>Move Content Targets</source>
        <translation>コンテンツターゲットを移動</translation>
    </message>
    <message>
        <source>Resize Panorama Content Instance</source>
        <translation>パノラマコンテンツのインスタンスのサイズを変更</translation>
    </message>
    <message>
        <source>Send To Back</source>
        <translation>最背面へ移動</translation>
    </message>
    <message>
        <source>Send To Front</source>
        <translation>最前面へ移動</translation>
    </message>
    <message>
        <source>Move </source>
        <translation>移動 </translation>
    </message>
    <message>
        <source>Import Media Clip</source>
        <translation>メディアクリップをインポート</translation>
    </message>
    <message>
        <source>%1 is not a video or still image that can be played.</source>
        <translation>%1 は再生可能なビデオまたは静止画像ではありません。</translation>
    </message>
    <message>
        <source>%1 does not exist.</source>
        <translation>%1 は存在しません。</translation>
    </message>
    <message>
        <source>The media clips were not able to be imported.</source>
        <translation>メディアクリップをインポートできませんでした。</translation>
    </message>
    <message>
        <source>Some clips were not able to be imported.</source>
        <translation>一部のクリップをインポートできませんでした。</translation>
    </message>
    <message>
        <source>Do you wish to continue importing the other clips?</source>
        <translation>他のクリップのインポートを続行しますか?</translation>
    </message>
    <message>
        <source>Paste Media Clip</source>
        <translation>メディアクリップを貼り付け</translation>
    </message>
    <message>
        <source>Move Media Clip</source>
        <translation>メディアクリップを移動</translation>
    </message>
    <message>
        <source>Set Media Clip Path</source>
        <translation>メディアクリップのパスを設定</translation>
    </message>
    <message>
        <source>Items are in use</source>
        <translation>項目は使用中です</translation>
    </message>
    <message>
        <source>Other media clips are using this piece of media.
Do you wish to continue?</source>
        <translation>他のメディアクリップがこのメディアを使用しています。
続行しますか?</translation>
    </message>
    <message>
        <source>There are other missing media clips.</source>
        <translation>他にも見つからないメディアクリップがあります。</translation>
    </message>
    <message>
        <source>Do you want to search the same folder for other missing media clips?</source>
        <translation>同じフォルダーで他の見つからないメディアクリップを検索しますか?</translation>
    </message>
    <message>
        <source>Set Media Clip Name</source>
        <translation>メディアクリップの名前を設定</translation>
    </message>
    <message>
        <source>Delete Folder</source>
        <translation>フォルダーを削除</translation>
    </message>
    <message>
        <source>Some of the selected items are used in this location.</source>
        <translation>選択した項目の一部はこのロケーションで使用されています。</translation>
    </message>
    <message>
        <source>Do you wish to delete these items?</source>
        <translation>これらの項目を削除しますか?</translation>
    </message>
    <message>
        <source>Set Object Folder Name</source>
        <translation>オブジェクトフォルダーの名前を設定</translation>
    </message>
    <message>
        <source>Set Override View Background Image</source>
        <translation>オーバーライド表示の背景画像を設定</translation>
    </message>
    <message>
        <source>There is insufficient capacity to create panorama.</source>
        <translation>パノラマを作成するための容量が不足しています。</translation>
    </message>
    <message numerus="yes">
        <source>You can only create %n more panorama(s).</source>
        <translation>
            <numerusform>作成できるパノラマはあと %n 個です。</numerusform>
        </translation>
    </message>
    <message>
        <source>New Panorama</source>
        <translation>新しいパノラマ</translation>
    </message>
    <message>
        <source>Delete Panorama</source>
        <translation>パノラマを削除</translation>
    </message>
    <message>
        <source>Delete Panoramas</source>
        <translation>パノラマを削除</translation>
    </message>
    <message>
        <source>Duplicate Panorama</source>
        <translation>パノラマを複製</translation>
    </message>
    <message>
        <source>The new panorama dimensions are too large.</source>
        <translation>新しいパノラマのサイズが大きすぎます。</translation>
    </message>
    <message>
        <source>The maximum panorama dimensions are %1 x %2</source>
        <translation>パノラマの最大サイズは %1 x %2 です</translation>
    </message>
    <message>
        <source>Set Panorama Width</source>
        <translation>パノラマの幅を設定</translation>
    </message>
    <message>
        <source>Set Panorama Height</source>
        <translation>パノラマの高さを設定</translation>
    </message>
    <message>
        <source>Set Panorama Size To Background Image</source>
        <translation>パノラマのサイズを背景画像に合わせる</translation>
    </message>
    <message>
        <source>Set Panorama size to contents</source>
        <translation>パノラマのサイズを内容に合わせる</translation>
    </message>
    <message>
        <source>Set Panorama Background Colour</source>
        <translation>パノラマの背景色を設定</translation>
    </message>
    <message>
        <source>Set Panorama Background Image Scale Mode</source>
        <translation>パノラマの背景画像の拡大縮小モードを設定</translation>
    </message>
    <message>
        <source>Set Panorama Grid Visibility</source>
        <translation>パノラマのグリッドの表示を設定</translation>
    </message>
    <message>
        <source>Set Panorama Grid Spacing</source>
        <translation>パノラマのグリッドの間隔を設定</translation>
    </message>
    <message>
        <source>Set Panorama Grid Subdivisions</source>
        <translation>パノラマのグリッドの分割数を設定</translation>
    </message>
    <message>
        <source>Set Panorama Grid Colour</source>
        <translation>パノラマのグリッドの色を設定</translation>
    </message>
    <message>
        <source>Set Panorama Background Image</source>
        <translation>パノラマの背景画像を設定</translation>
    </message>
    <message>
        <source>Insert play action</source>
        <translation>再生アクションを挿入</translation>
    </message>
    <message>
        <source>Swap play action</source>
        <translation>再生アクションを入れ替え</translation>
    </message>
    <message>
        <source>Set type of play action</source>
        <translation>再生アクションの種類を設定</translation>
    </message>
    <message>
        <source>Set type of play actions</source>
        <translation>再生アクションの種類を設定</translation>
    </message>
    <message>
        <source>Add playlist section</source>
        <translation>プレイリストのセクションを追加</translation>
    </message>
    <message>
        <source>Remove playlist section</source>
        <translation>プレイリストのセクションを削除</translation>
    </message>
    <message>
        <source>Rename playlist</source>
        <translation>プレイリストの名前を変更</translation>
    </message>
    <message>
        <source>Set playlist panorama</source>
        <translation>プレイリストのパノラマを設定</translation>
    </message>
    <message>
        <source>Create new playlist</source>
        <translation>新しいプレイリストを作成</translation>
    </message>
    <message>
        <source>Delete playlist</source>
        <translation>プレイリストを削除</translation>
    </message>
    <message>
        <source>Duplicate playlist</source>
        <translation>プレイリストを複製</translation>
    </message>
    <message>
        <source>Set Playlist Panorama</source>
        <translation>プレイリストのパノラマを設定</translation>
    </message>
    <message>
        <source>Set Playlist Button Background Image</source>
        <translation>プレイリストボタンの背景画像を設定</translation>
    </message>
    <message>
        <source>Delete Project</source>
        <translation>プロジェクトを削除</translation>
    </message>
    <message>
        <source>Delete Projects</source>
        <translation>プロジェクトを削除</translation>
    </message>
    <message>
        <source>Importing projects</source>
        <translation>プロジェクトをインポートしています</translation>
    </message>
    <message>
        <source>Set Controller Address</source>
        <translation>コントローラーのアドレスを設定</translation>
    </message>
    <message>
        <source>New Scheduled Event</source>
        <translation>新しいスケジュールイベント</translation>
    </message>
    <message>
        <source>Add New Scheduled Event</source>
        <translation>新しいスケジュールイベントを追加</translation>
    </message>
    <message>
        <source>Delete Scheduled Event</source>
        <translation>スケジュールイベントを削除</translation>
    </message>
    <message>
        <source>Delete Scheduled Events</source>
        <translation>スケジュールイベントを削除</translation>
    </message>
    <message>
        <source>Set schedule playlist</source>
        <translation>スケジュールのプレイリストを設定</translation>
    </message>
    <message>
        <source>Switch schedule start to time</source>
        <translation>スケジュールの開始を時刻指定に切り替え</translation>
    </message>
    <message>
        <source>Switch schedule start to astro</source>
        <translation>スケジュールの開始を天文時刻に切り替え</translation>
    </message>
    <message>
        <source>Switch schedule end to astro</source>
        <translation>スケジュールの終了を天文時刻に切り替え</translation>
    </message>
    <message>
        <source>Switch schedule end to time</source>
        <translation>スケジュールの終了を時刻指定に切り替え</translation>
    </message>
    <message>
        <source>Switch schedule end to duration</source>
        <translation>スケジュールの終了を長さ指定に切り替え</translation>
    </message>
    <message>
        <source>Switch schedule end to auto</source>
        <translation>スケジュールの終了を自動に切り替え</translation>
    </message>
    <message>
        <source>Change schedule start date</source>
        <translation>スケジュールの開始日を変更</translation>
    </message>
    <message>
        <source>Change schedule start</source>
        <translation>スケジュールの開始を変更</translation>
    </message>
    <message>
        <source>%1 a schedule exception</source>
        <translation>スケジュールの例外を%1</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>追加</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Move Scheduled Event</source>
        <translation>スケジュールイベントを移動</translation>
    </message>
    <message>
        <source>Change schedule recurrence</source>
        <translation>スケジュールの繰り返しを変更</translation>
    </message>
    <message>
        <source>There is insufficient capacity to create user.</source>
        <translation>ユーザーを作成するための容量が不足しています。</translation>
    </message>
    <message numerus="yes">
        <source>You can only create %n more user(s).</source>
        <translation>
            <numerusform>作成できるユーザーはあと %n 人です。</numerusform>
        </translation>
    </message>
    <message>
        <source>New User</source>
        <translation>新しいユーザー</translation>
    </message>
    <message>
        <source>Delete User</source>
        <translation>ユーザーを削除</translation>
    </message>
    <message>
        <source>Delete Admin and Promote User</source>
        <translation>管理者を削除してユーザーを昇格</translation>
    </message>
    <message>
        <source>Edit User</source>
        <translation>ユーザーを編集</translation>
    </message>
    <message>
        <source>Hourly at %1m %2s</source>
        <translation>毎時 %1分%2秒</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <comment>a time of day on a date</comment>
        <translation>%2 %1</translation>
    </message>
    <message>
        <source>%1 on weekdays</source>
        <comment>a time of day</comment>
        <translation>平日 %1</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <comment>a time of day on a weekday</comment>
        <translation>毎週%2 %1</translation>
    </message>
    <message>
        <source>%1 every day</source>
        <comment>a time of day</comment>
        <translation>毎日 %1</translation>
    </message>
    <message>
        <source>%1 cannot be used as a media clip: %2.</source>
        <translation>%1 はメディアクリップとして使用できません: %2。</translation>
    </message>
    <message>
        <source>%1 is a GIF animation, which cannot be played; convert it to a video (MP4, say) and import that.</source>
        <translation>%1 は GIF アニメーションのため再生できません。ビデオ (MP4 など) に変換してから読み込んでください。</translation>
    </message>
    <message>
        <source>“%1” is in the library as %2.</source>
        <translation>「%1」はライブラリに %2 として登録されています。</translation>
    </message>
    <message>
        <source>This file is in the media library already.</source>
        <translation>このファイルは既にメディアライブラリにあります。</translation>
    </message>
    <message>
        <source>Some of these files are in the media library already.</source>
        <translation>これらのファイルの一部は既にメディアライブラリにあります。</translation>
    </message>
    <message>
        <source>Import them again as clips with names of their own, or leave them out and import the rest?</source>
        <translation>別の名前のクリップとして再度読み込みますか、それともそれらを除いて残りを読み込みますか?</translation>
    </message>
    <message>
        <source>“%1” has the same content as “%2”.</source>
        <translation>「%1」は「%2」と同じ内容です。</translation>
    </message>
    <message>
        <source>Two of these files have the same content.</source>
        <translation>これらのファイルのうち 2 つは同じ内容です。</translation>
    </message>
    <message>
        <source>Some of these files have the same content.</source>
        <translation>これらのファイルの一部は同じ内容です。</translation>
    </message>
    <message>
        <source>Import it again as a clip with a name of its own, or leave it out and import the rest?</source>
        <translation>別の名前のクリップとして再度読み込みますか、それともそれを除いて残りを読み込みますか?</translation>
    </message>
    <message>
        <source>Import Again</source>
        <translation>再度読み込む</translation>
    </message>
    <message>
        <source>Leave Out</source>
        <translation>除外する</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
</context>
<context>
    <name>QStyledItemDelegate</name>
    <message>
        <source>Last modified: </source>
        <translation>最終更新: </translation>
    </message>
</context>
<context>
    <name>QUndoStack</name>
    <message>
        <source>Undo</source>
        <comment>Default text for undo action</comment>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>元に戻す: %1</translation>
    </message>
    <message>
        <source>Redo</source>
        <comment>Default text for redo action</comment>
        <translation>やり直し</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>やり直し: %1</translation>
    </message>
</context>
<context>
    <name>QWidget</name>
    <message>
        <source>No panorama selected</source>
        <translation>パノラマが選択されていません</translation>
    </message>
</context>
<context>
    <name>RecurrenceWidget</name>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>毎日</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>毎週</translation>
    </message>
    <message>
        <source>Monthly: Day</source>
        <translation>毎月: 曜日</translation>
    </message>
    <message>
        <source>Monthly: Date</source>
        <translation>毎月: 日付</translation>
    </message>
    <message>
        <source>Yearly</source>
        <translation>毎年</translation>
    </message>
    <message>
        <source>Every week on:</source>
        <translation>毎週の曜日:</translation>
    </message>
    <message>
        <source>Weeks</source>
        <translation>週</translation>
    </message>
    <message>
        <source>Days</source>
        <translation>曜日</translation>
    </message>
    <message>
        <source>Every</source>
        <comment>Every %1 days</comment>
        <translation>間隔：</translation>
    </message>
    <message>
        <source>days</source>
        <comment>Every %1 days</comment>
        <translation>日ごと</translation>
    </message>
    <message>
        <source>Day </source>
        <comment>Day %1 of every month</comment>
        <translation>毎月 </translation>
    </message>
    <message>
        <source>of every month</source>
        <comment>Day %1 of every month</comment>
        <translation>日</translation>
    </message>
</context>
<context>
    <name>ReferencePlaylistItemEditorBase</name>
    <message>
        <source>Number</source>
        <translation>番号</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
</context>
<context>
    <name>RemoveScheduleRangeWidget</name>
    <message>
        <source>From:</source>
        <translation>開始:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>終了:</translation>
    </message>
    <message>
        <source>Events in range:</source>
        <translation>範囲内のイベント:</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>削除</translation>
    </message>
</context>
<context>
    <name>Scene::Type</name>
    <message>
        <source>Static</source>
        <translation>静的</translation>
    </message>
    <message>
        <source>Dynamic</source>
        <translation>動的</translation>
    </message>
    <message>
        <source>Timeline</source>
        <translation>タイムライン</translation>
    </message>
</context>
<context>
    <name>ScheduleCalendar</name>
    <message>
        <source>Week</source>
        <translation>週</translation>
    </message>
    <message>
        <source>4 Weeks</source>
        <translation>4 週間</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>月</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>前へ</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>次へ</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>今日</translation>
    </message>
</context>
<context>
    <name>ScheduleColumnView</name>
    <message>
        <source>Zoom Out</source>
        <translation>縮小</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>拡大</translation>
    </message>
    <message>
        <source>Zoom To Fit</source>
        <translation>ウィンドウに合わせる</translation>
    </message>
</context>
<context>
    <name>ScheduleEditWidget</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>開始</translation>
    </message>
    <message>
        <source>End</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>Recurrence</source>
        <translation>繰り返し</translation>
    </message>
    <message>
        <source>Recurrence description</source>
        <translation>繰り返しの説明</translation>
    </message>
    <message>
        <source>Until</source>
        <translation>繰り返しの終了</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>時刻</translation>
    </message>
    <message>
        <source>Astro</source>
        <translation>天文</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>長さ</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自動</translation>
    </message>
    <message>
        <source>Match playlist length</source>
        <translation>プレイリストの長さに合わせる</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1、%2</translation>
    </message>
    <message>
        <source>Invalid recurrence</source>
        <translation>無効な繰り返し</translation>
    </message>
    <message>
        <source>Every day</source>
        <translation>毎日</translation>
    </message>
    <message>
        <source>Every %1 days</source>
        <translation>%1 日ごと</translation>
    </message>
    <message>
        <source>Every %1</source>
        <translation>毎週%1</translation>
    </message>
    <message>
        <source>On the %1 %2 of every month</source>
        <translation>毎月%1 %2</translation>
    </message>
    <message>
        <source>On day %1 of every month</source>
        <translation>毎月 %1 日</translation>
    </message>
    <message>
        <source>Every year</source>
        <translation>毎年</translation>
    </message>
    <message>
        <source>No repeat</source>
        <translation>繰り返しなし</translation>
    </message>
    <message>
        <source>Invalid recurrence: choose at least one day of the week.</source>
        <translation>無効な繰り返し: 曜日を 1 つ以上選択してください。</translation>
    </message>
    <message>
        <source>Invalid recurrence: choose at least one week and one day.</source>
        <translation>無効な繰り返し: 週と曜日をそれぞれ 1 つ以上選択してください。</translation>
    </message>
    <message>
        <source>Invalid recurrence: choose a day from 1 to 31.</source>
        <translation>無効な繰り返し: 1 から 31 までの日を選択してください。</translation>
    </message>
    <message>
        <source>Invalid recurrence: it matches no date.</source>
        <translation>無効な繰り返し: 該当する日付がありません。</translation>
    </message>
    <message>
        <source>Set schedule end time</source>
        <translation>スケジュールの終了時刻を設定</translation>
    </message>
    <message>
        <source>Set schedule duration</source>
        <translation>スケジュールの長さを設定</translation>
    </message>
    <message>
        <source>Set schedule astronomical end</source>
        <translation>スケジュールの天文終了時刻を設定</translation>
    </message>
    <message>
        <source>Set recurrence end date</source>
        <translation>繰り返しの終了日を設定</translation>
    </message>
    <message>
        <source>, </source>
        <comment>between the names of a list but the last two</comment>
        <translation>、</translation>
    </message>
</context>
<context>
    <name>ScheduleGridView</name>
    <message>
        <source>%1 more items</source>
        <translation>他 %1 件</translation>
    </message>
</context>
<context>
    <name>ScheduleItemEditor</name>
    <message>
        <source>Schedule</source>
        <translation>スケジュール</translation>
    </message>
    <message>
        <source>Scheduled Event Editor</source>
        <translation>スケジュールイベントエディター</translation>
    </message>
    <message>
        <source>&lt; Back</source>
        <translation>&lt; 戻る</translation>
    </message>
    <message>
        <source>Are you sure you want to discard your changes?</source>
        <translation>変更を破棄してもよろしいですか?</translation>
    </message>
</context>
<context>
    <name>ScheduleMonthView</name>
    <message>
        <source>MMMM yyyy</source>
        <comment>month title format</comment>
        <translation>yyyy年M月</translation>
    </message>
</context>
<context>
    <name>ScheduleViewWidget</name>
    <message>
        <source>Today</source>
        <translation>今日</translation>
    </message>
    <message>
        <source>7-day</source>
        <translation>7 日</translation>
    </message>
    <message>
        <source>4-week</source>
        <translation>4 週間</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>月</translation>
    </message>
    <message>
        <source>Previous week</source>
        <translation>前の週</translation>
    </message>
    <message>
        <source>Previous month</source>
        <translation>前の月</translation>
    </message>
    <message>
        <source>Previous four weeks</source>
        <translation>前の 4 週間</translation>
    </message>
    <message>
        <source>Next week</source>
        <translation>次の週</translation>
    </message>
    <message>
        <source>Next month</source>
        <translation>次の月</translation>
    </message>
    <message>
        <source>Next four weeks</source>
        <translation>次の 4 週間</translation>
    </message>
    <message>
        <source>Previous day</source>
        <translation>前の日</translation>
    </message>
    <message>
        <source>Show today</source>
        <translation>今日を表示</translation>
    </message>
    <message>
        <source>Next day</source>
        <translation>次の日</translation>
    </message>
    <message>
        <source>Remove events in range...</source>
        <translation>範囲内のイベントを削除...</translation>
    </message>
    <message>
        <source>Schedule - Read Only</source>
        <translation>スケジュール - 読み取り専用</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>スケジュール</translation>
    </message>
</context>
<context>
    <name>Scheduling</name>
    <message>
        <source>Duration</source>
        <translation>長さ</translation>
    </message>
    <message>
        <source>Date and Time</source>
        <translation>日時</translation>
    </message>
    <message>
        <source>Astronomical Event</source>
        <translation>天文イベント</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自動</translation>
    </message>
    <message>
        <source>First</source>
        <translation>第1</translation>
    </message>
    <message>
        <source>Second</source>
        <translation>第2</translation>
    </message>
    <message>
        <source>Third</source>
        <translation>第3</translation>
    </message>
    <message>
        <source>Fourth</source>
        <translation>第4</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>最終</translation>
    </message>
    <message>
        <source>Once</source>
        <translation>1 回のみ</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>毎日</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>毎週</translation>
    </message>
    <message>
        <source>Monthly (by day)</source>
        <translation>毎月 (曜日指定)</translation>
    </message>
    <message>
        <source>Monthly (by date)</source>
        <translation>毎月 (日付指定)</translation>
    </message>
    <message>
        <source>Yearly</source>
        <translation>毎年</translation>
    </message>
    <message>
        <source>Yearly (by date)</source>
        <translation>毎年 (日付指定)</translation>
    </message>
    <message>
        <source>Yearly (by day)</source>
        <translation>毎年 (曜日指定)</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日付</translation>
    </message>
    <message>
        <source>Number of times</source>
        <translation>回数</translation>
    </message>
    <message>
        <source>Recur forever</source>
        <translation>無期限に繰り返す</translation>
    </message>
</context>
<context>
    <name>SkinProperties</name>
    <message>
        <source>Gradient top colour</source>
        <translation>グラデーション上端の色</translation>
    </message>
    <message>
        <source>Gradient top position</source>
        <translation>グラデーション上端の位置</translation>
    </message>
    <message>
        <source>Gradient bottom colour</source>
        <translation>グラデーション下端の色</translation>
    </message>
    <message>
        <source>Gradient bottom position</source>
        <translation>グラデーション下端の位置</translation>
    </message>
    <message>
        <source>Border colour</source>
        <translation>枠線の色</translation>
    </message>
    <message>
        <source>Border width</source>
        <translation>枠線の幅</translation>
    </message>
    <message>
        <source>Corner radius</source>
        <translation>角の半径</translation>
    </message>
    <message>
        <source>Bold text</source>
        <translation>太字</translation>
    </message>
    <message>
        <source>Italic text</source>
        <translation>斜体</translation>
    </message>
    <message>
        <source>Font family</source>
        <translation>フォントファミリー</translation>
    </message>
    <message>
        <source>Text colour</source>
        <translation>文字色</translation>
    </message>
    <message>
        <source>Background image</source>
        <translation>背景画像</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Opacity start value</source>
        <translation>不透明度の開始値</translation>
    </message>
    <message>
        <source>Opacity stop value</source>
        <translation>不透明度の終了値</translation>
    </message>
    <message>
        <source>Opacity animated</source>
        <translation>不透明度のアニメーション</translation>
    </message>
    <message>
        <source>Opacity animation period</source>
        <translation>不透明度のアニメーション周期</translation>
    </message>
    <message>
        <source>Gradient top colour (pressed)</source>
        <translation>グラデーション上端の色 (押下時)</translation>
    </message>
    <message>
        <source>Gradient bottom colour (pressed)</source>
        <translation>グラデーション下端の色 (押下時)</translation>
    </message>
    <message>
        <source>Border colour (pressed)</source>
        <translation>枠線の色 (押下時)</translation>
    </message>
    <message>
        <source>Text colour (pressed)</source>
        <translation>文字色 (押下時)</translation>
    </message>
    <message>
        <source>Background image (pressed)</source>
        <translation>背景画像 (押下時)</translation>
    </message>
    <message>
        <source>Track gradient top colour</source>
        <translation>トラックのグラデーション上端の色</translation>
    </message>
    <message>
        <source>Track gradient bottom colour</source>
        <translation>トラックのグラデーション下端の色</translation>
    </message>
    <message>
        <source>Track opacity</source>
        <translation>トラックの不透明度</translation>
    </message>
    <message>
        <source>Track border colour</source>
        <translation>トラックの枠線の色</translation>
    </message>
    <message>
        <source>Track border width</source>
        <translation>トラックの枠線の幅</translation>
    </message>
    <message>
        <source>Handle gradient top colour</source>
        <translation>ハンドルのグラデーション上端の色</translation>
    </message>
    <message>
        <source>Handle gradient top position</source>
        <translation>ハンドルのグラデーション上端の位置</translation>
    </message>
    <message>
        <source>Handle gradient bottom colour</source>
        <translation>ハンドルのグラデーション下端の色</translation>
    </message>
    <message>
        <source>Handle gradient bottom position</source>
        <translation>ハンドルのグラデーション下端の位置</translation>
    </message>
    <message>
        <source>Handle opacity</source>
        <translation>ハンドルの不透明度</translation>
    </message>
    <message>
        <source>Handle border colour</source>
        <translation>ハンドルの枠線の色</translation>
    </message>
    <message>
        <source>Handle border width</source>
        <translation>ハンドルの枠線の幅</translation>
    </message>
    <message>
        <source>Track radius</source>
        <translation>トラックの半径</translation>
    </message>
    <message>
        <source>Handle radius</source>
        <translation>ハンドルの半径</translation>
    </message>
    <message>
        <source>Caption bold text</source>
        <translation>キャプションを太字にする</translation>
    </message>
    <message>
        <source>Caption italic text</source>
        <translation>キャプションを斜体にする</translation>
    </message>
    <message>
        <source>Caption font family</source>
        <translation>キャプションのフォントファミリー</translation>
    </message>
    <message>
        <source>Caption text colour</source>
        <translation>キャプションの文字色</translation>
    </message>
    <message>
        <source>Value bold text</source>
        <translation>値を太字にする</translation>
    </message>
    <message>
        <source>Value italic text</source>
        <translation>値を斜体にする</translation>
    </message>
    <message>
        <source>Value font family</source>
        <translation>値のフォントファミリー</translation>
    </message>
    <message>
        <source>Value text colour</source>
        <translation>値の文字色</translation>
    </message>
    <message>
        <source>Text background colour</source>
        <translation>文字の背景色</translation>
    </message>
    <message>
        <source>Text background opacity</source>
        <translation>文字の背景の不透明度</translation>
    </message>
    <message>
        <source>Text background radius</source>
        <translation>文字の背景の半径</translation>
    </message>
    <message>
        <source>Text shadow</source>
        <translation>文字の影</translation>
    </message>
    <message>
        <source>Text shadow colour</source>
        <translation>文字の影の色</translation>
    </message>
    <message>
        <source>Handle gradient top colour (pressed)</source>
        <translation>ハンドルのグラデーション上端の色 (押下時)</translation>
    </message>
    <message>
        <source>Handle gradient bottom colour (pressed)</source>
        <translation>ハンドルのグラデーション下端の色 (押下時)</translation>
    </message>
    <message>
        <source>Handle border colour (pressed)</source>
        <translation>ハンドルの枠線の色 (押下時)</translation>
    </message>
    <message>
        <source>Background radius</source>
        <translation>背景の半径</translation>
    </message>
    <message>
        <source>Background colour</source>
        <translation>背景色</translation>
    </message>
    <message>
        <source>Background opacity</source>
        <translation>背景の不透明度</translation>
    </message>
    <message>
        <source>Display radius</source>
        <translation>ディスプレイの半径</translation>
    </message>
    <message>
        <source>Display border width</source>
        <translation>ディスプレイの枠線の幅</translation>
    </message>
    <message>
        <source>Display border colour</source>
        <translation>ディスプレイの枠線の色</translation>
    </message>
    <message>
        <source>Display gradient top colour</source>
        <translation>ディスプレイのグラデーション上端の色</translation>
    </message>
    <message>
        <source>Display gradient top position</source>
        <translation>ディスプレイのグラデーション上端の位置</translation>
    </message>
    <message>
        <source>Display gradient bottom colour</source>
        <translation>ディスプレイのグラデーション下端の色</translation>
    </message>
    <message>
        <source>Display gradient bottom position</source>
        <translation>ディスプレイのグラデーション下端の位置</translation>
    </message>
    <message>
        <source>Display opacity</source>
        <translation>ディスプレイの不透明度</translation>
    </message>
    <message>
        <source>Display text colour</source>
        <translation>ディスプレイの文字色</translation>
    </message>
    <message>
        <source>Display text style colour</source>
        <translation>ディスプレイの文字スタイルの色</translation>
    </message>
    <message>
        <source>Display bold text</source>
        <translation>ディスプレイの文字を太字にする</translation>
    </message>
    <message>
        <source>Display italic text</source>
        <translation>ディスプレイの文字を斜体にする</translation>
    </message>
    <message>
        <source>Display font family</source>
        <translation>ディスプレイのフォントファミリー</translation>
    </message>
    <message>
        <source>Button radius</source>
        <translation>ボタンの半径</translation>
    </message>
    <message>
        <source>Button border width</source>
        <translation>ボタンの枠線の幅</translation>
    </message>
    <message>
        <source>Button border colour</source>
        <translation>ボタンの枠線の色</translation>
    </message>
    <message>
        <source>Button gradient top colour</source>
        <translation>ボタンのグラデーション上端の色</translation>
    </message>
    <message>
        <source>Button gradient top position</source>
        <translation>ボタンのグラデーション上端の位置</translation>
    </message>
    <message>
        <source>Button gradient bottom colour</source>
        <translation>ボタンのグラデーション下端の色</translation>
    </message>
    <message>
        <source>Button gradient bottom position</source>
        <translation>ボタンのグラデーション下端の位置</translation>
    </message>
    <message>
        <source>Button opacity</source>
        <translation>ボタンの不透明度</translation>
    </message>
    <message>
        <source>Button text colour</source>
        <translation>ボタンの文字色</translation>
    </message>
    <message>
        <source>Button text style colour</source>
        <translation>ボタンの文字スタイルの色</translation>
    </message>
    <message>
        <source>Button bold text</source>
        <translation>ボタンの文字を太字にする</translation>
    </message>
    <message>
        <source>Button italic text</source>
        <translation>ボタンの文字を斜体にする</translation>
    </message>
    <message>
        <source>Button font family</source>
        <translation>ボタンのフォントファミリー</translation>
    </message>
    <message>
        <source>Button gradient top colour (pressed)</source>
        <translation>ボタンのグラデーション上端の色 (押下時)</translation>
    </message>
    <message>
        <source>Button gradient bottom colour (pressed)</source>
        <translation>ボタンのグラデーション下端の色 (押下時)</translation>
    </message>
    <message>
        <source>Background Opacity</source>
        <translation>背景の不透明度</translation>
    </message>
    <message>
        <source>Face image</source>
        <translation>文字盤の画像</translation>
    </message>
    <message>
        <source>Hour hand image</source>
        <translation>時針の画像</translation>
    </message>
    <message>
        <source>Minute hand image</source>
        <translation>分針の画像</translation>
    </message>
</context>
<context>
    <name>StagedWrite</name>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>Cannot list %1</source>
        <translation>%1 の一覧を取得できません</translation>
    </message>
    <message>
        <source>Cannot read %1/%2</source>
        <translation>%1/%2 を読み取れません</translation>
    </message>
    <message>
        <source>Cannot make a folder for %1/%2</source>
        <translation>%1/%2 のフォルダーを作成できません</translation>
    </message>
    <message>
        <source>Cannot open %1/%2</source>
        <translation>%1/%2 を開けません</translation>
    </message>
    <message>
        <source>Cannot carry %1/%2 over</source>
        <translation>%1/%2 を引き継げません</translation>
    </message>
    <message>
        <source>Cannot create a file beside %1</source>
        <translation>%1 の隣にファイルを作成できません</translation>
    </message>
    <message>
        <source>Nothing is being written</source>
        <translation>書き込み中のものはありません</translation>
    </message>
    <message>
        <source>Cannot write %1</source>
        <translation>%1 に書き込めません</translation>
    </message>
    <message>
        <source>Cannot replace %1</source>
        <translation>%1 を置き換えられません</translation>
    </message>
    <message>
        <source>Cannot flush the folder of %1</source>
        <translation>%1 のフォルダーをディスクに書き出せません</translation>
    </message>
    <message>
        <source>Cannot make a folder beside %1</source>
        <translation>%1 の隣にフォルダーを作成できません</translation>
    </message>
    <message>
        <source>Cannot open %1</source>
        <translation>%1 を開けません</translation>
    </message>
    <message>
        <source>Cannot flush %1</source>
        <translation>%1 をディスクに書き出せません</translation>
    </message>
    <message>
        <source>Cannot move %1 into place</source>
        <translation>%1 を所定の場所に移動できません</translation>
    </message>
    <message>
        <source>Cannot move %1 aside</source>
        <translation>%1 を退避できません</translation>
    </message>
    <message>
        <source>Cannot switch %1 to its new contents</source>
        <translation>%1 を新しい内容に切り替えられません</translation>
    </message>
</context>
<context>
    <name>Stream</name>
    <message>
        <source>Unable to look at file</source>
        <translation>ファイルを調べられません</translation>
    </message>
    <message>
        <source>Error reading from file</source>
        <translation>ファイルの読み取りエラー</translation>
    </message>
    <message>
        <source>a stored value is corrupt</source>
        <translation>保存された値が破損しています</translation>
    </message>
    <message>
        <source>Unable to open file</source>
        <translation>ファイルを開けません</translation>
    </message>
    <message>
        <source>Error writing to file</source>
        <translation>ファイルへの書き込みエラー</translation>
    </message>
    <message>
        <source>Unable to open file, file doesn&apos;t exist</source>
        <translation>ファイルを開けません。ファイルが存在しません</translation>
    </message>
    <message>
        <source>Error file not in valid format</source>
        <translation>エラー： ファイルの形式が正しくありません</translation>
    </message>
    <message>
        <source>Error reading file header</source>
        <translation>ファイルヘッダーの読み取りエラー</translation>
    </message>
    <message>
        <source>a text of odd length %1</source>
        <translation>長さが奇数のテキスト %1</translation>
    </message>
    <message>
        <source>values nested deeper than any save writes them</source>
        <translation>保存処理が書き込むよりも深く入れ子になった値</translation>
    </message>
    <message>
        <source>a stored value of type %1, which no record holds</source>
        <translation>どのレコードも持たない型 %1 の保存値</translation>
    </message>
    <message>
        <source>a stored value too large for memory</source>
        <translation>メモリに収まらないほど大きな保存値</translation>
    </message>
    <message>
        <source>Tag mismatch when trying to read opening tag %1</source>
        <translation>開始タグ %1 の読み取り中にタグが一致しません</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>Not enough memory to read the file</source>
        <translation>ファイルを読み取るためのメモリが足りません</translation>
    </message>
    <message>
        <source>Unable to create folder</source>
        <translation>フォルダーを作成できません</translation>
    </message>
    <message>
        <source>Error reading from file: it changed while it was read</source>
        <translation>ファイルの読み取りエラー： 読み取り中にファイルが変更されました</translation>
    </message>
    <message>
        <source>Record of type %1 does not belong in array &quot;%2&quot;</source>
        <translation>型 %1 のレコードは配列「%2」に属しません</translation>
    </message>
    <message>
        <source>Unable to open file, not a regular file</source>
        <translation>ファイルを開けません。通常のファイルではありません</translation>
    </message>
    <message>
        <source>File %1 holds %2 bytes, more than the %3 it may plausibly hold</source>
        <translation>ファイル %1 は %2 バイトあり、妥当と考えられる %3 バイトを超えています</translation>
    </message>
    <message>
        <source>File %1 has holes in it: no save writes such a file</source>
        <translation>ファイル %1 には穴があります： 保存処理がそのようなファイルを書くことはありません</translation>
    </message>
    <message>
        <source>records nested deeper than any save writes them</source>
        <translation>保存処理が書き込むよりも深く入れ子になったレコード</translation>
    </message>
    <message>
        <source>Unexpected type %1 in stream</source>
        <translation>ストリーム内の予期しない型 %1</translation>
    </message>
    <message>
        <source>Array length mismatch</source>
        <translation>配列の長さが一致しません</translation>
    </message>
    <message>
        <source>the file ends before the data it announces</source>
        <translation>ファイルが、示しているデータより前で終わっています</translation>
    </message>
    <message>
        <source>a stored count of %1 is more than the %2 bytes left can hold</source>
        <translation>保存された個数 %1 は、残りの %2 バイトに収まりません</translation>
    </message>
    <message>
        <source>%1 (a value of %2 bytes, %3 left)</source>
        <translation>%1 （%2 バイトの値、残り %3 バイト）</translation>
    </message>
    <message>
        <source>the stream is not open</source>
        <translation>ストリームが開かれていません</translation>
    </message>
    <message>
        <source>the text %1 where %2 was expected</source>
        <translation>%2 が必要な場所にテキスト %1 があります</translation>
    </message>
    <message>
        <source>the text %1 where %2 numbers were expected</source>
        <translation>%2 個の数値が必要な場所にテキスト %1 があります</translation>
    </message>
    <message>
        <source>Type code %1 does not belong to element %2</source>
        <translation>型コード %1 は要素 %2 に属しません</translation>
    </message>
    <message>
        <source>nothing to read from</source>
        <translation>読み取るものがありません</translation>
    </message>
    <message>
        <source>Error file version information not present</source>
        <translation>エラー： ファイルのバージョン情報がありません</translation>
    </message>
    <message>
        <source>a date and time of the unknown kind %1</source>
        <translation>不明な種類の日時 %1</translation>
    </message>
    <message>
        <source>%1 raw bytes where %2 were expected</source>
        <translation>%2 バイトが必要な場所に %1 バイトの生データがあります</translation>
    </message>
    <message>
        <source>Not a readable file</source>
        <translation>読み取り可能なファイルではありません</translation>
    </message>
    <message>
        <source>it holds %1 records; the array has room for %2</source>
        <translation>%1 件のレコードがありますが、配列には %2 件分の領域しかありません</translation>
    </message>
</context>
<context>
    <name>SyncServer</name>
    <message>
        <source>Failed to start the sync server.</source>
        <translation>同期サーバーを起動できませんでした。</translation>
    </message>
    <message>
        <source>Please check if any other applications are using port %1 or
change the port configured for the sync server in Preferences.</source>
        <translation>他のアプリケーションがポート %1 を使用していないか確認するか、
環境設定で同期サーバーのポートを変更してください。</translation>
    </message>
    <message>
        <source>No location is open to serve.</source>
        <translation>提供するロケーションが開かれていません。</translation>
    </message>
    <message>
        <source>Port %1 could not be opened on %2.</source>
        <translation>%2 でポート %1 を開けませんでした。</translation>
    </message>
    <message>
        <source>Its request handlers could not be installed.</source>
        <translation>リクエストハンドラーをインストールできませんでした。</translation>
    </message>
    <message>
        <source>Its private socket could not be made.</source>
        <translation>プライベートソケットを作成できませんでした。</translation>
    </message>
    <message>
        <source>The sync server is not running.</source>
        <translation>同期サーバーが起動していません。</translation>
    </message>
    <message>
        <source>Only IPv4 addresses can be served.</source>
        <translation>IPv4 アドレスのみ使用できます。</translation>
    </message>
    <message>
        <source>%1: the program has as many files and connections open as its limit of %2 open files allows. Raise the limit (ulimit -n) or close some of them, then start the sync server again.</source>
        <translation>%1: プログラムが開いているファイルと接続の数が、開けるファイル数の上限 %2 に達しています。上限を上げる (ulimit -n) か、その一部を閉じてから、同期サーバーを再び起動してください。</translation>
    </message>
    <message>
        <source>%1: the program has as many files and connections open as its limit of open files allows. Raise the limit (ulimit -n) or close some of them, then start the sync server again.</source>
        <translation>%1: プログラムが開いているファイルと接続の数が、開けるファイル数の上限に達しています。上限を上げる (ulimit -n) か、その一部を閉じてから、同期サーバーを再び起動してください。</translation>
    </message>
    <message>
        <source>%1: the system has as many files open as its limit allows. Close other programs or raise the system&apos;s limit of open files, then start the sync server again.</source>
        <translation>%1: システムで開かれているファイルの数が上限に達しています。他のプログラムを閉じるか、システムの開けるファイル数の上限を上げてから、同期サーバーを再び起動してください。</translation>
    </message>
</context>
<context>
    <name>TagSet::Type</name>
    <message>
        <source>Occupancy</source>
        <translation>在室状況</translation>
    </message>
    <message>
        <source>Day or night</source>
        <translation>昼夜</translation>
    </message>
    <message>
        <source>24-hour rhythm</source>
        <translation>24 時間リズム</translation>
    </message>
    <message>
        <source>Type of day</source>
        <translation>日の種類</translation>
    </message>
    <message>
        <source>Opening times</source>
        <translation>営業時間</translation>
    </message>
    <message>
        <source>Emergency</source>
        <translation>緊急</translation>
    </message>
    <message>
        <source>Season</source>
        <translation>季節</translation>
    </message>
    <message>
        <source>Daylight</source>
        <translation>日照</translation>
    </message>
    <message>
        <source>Rotary dial</source>
        <translation>ロータリーダイヤル</translation>
    </message>
    <message>
        <source>Zephra Output</source>
        <translation>Zephra 出力</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>カスタム</translation>
    </message>
</context>
<context>
    <name>Talvik</name>
    <message>
        <source>Overwrite</source>
        <translation>上書き</translation>
    </message>
    <message>
        <source>%1 already exists.</source>
        <translation>%1 はすでに存在します。</translation>
    </message>
    <message>
        <source>Do you want to overwrite it?</source>
        <translation>上書きしますか?</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>スキップ</translation>
    </message>
</context>
<context>
    <name>Talvik::AbstractViewTabBar</name>
    <message>
        <source>Open %1 in a new window</source>
        <translation>%1 を新しいウィンドウで開く</translation>
    </message>
</context>
<context>
    <name>Talvik::ColourButton</name>
    <message>
        <source>rgb(%1,%2,%3)</source>
        <translation>rgb(%1,%2,%3)</translation>
    </message>
</context>
<context>
    <name>Talvik::ColourPaletteEditorWidget</name>
    <message>
        <source>rgb(%1,%2,%3)</source>
        <translation>rgb(%1,%2,%3)</translation>
    </message>
</context>
<context>
    <name>Talvik::ColourPicker</name>
    <message>
        <source>R</source>
        <comment>Red abbreviation</comment>
        <translation>R</translation>
    </message>
    <message>
        <source>G</source>
        <comment>Green abbreviation</comment>
        <translation>G</translation>
    </message>
    <message>
        <source>B</source>
        <comment>Blue abbreviation</comment>
        <translation>B</translation>
    </message>
    <message>
        <source>H</source>
        <comment>Hue abbreviation</comment>
        <translation>H</translation>
    </message>
    <message>
        <source>S</source>
        <comment>Saturation abbreviation</comment>
        <translation>S</translation>
    </message>
    <message>
        <source>I</source>
        <comment>Intensity abbreviation</comment>
        <translation>I</translation>
    </message>
    <message>
        <source>T</source>
        <comment>Temperature abbreviation</comment>
        <translation>T</translation>
    </message>
    <message>
        <source>A</source>
        <comment>Alpha abbreviation</comment>
        <translation>A</translation>
    </message>
    <message>
        <source>C</source>
        <comment>Cyan abbreviation</comment>
        <translation>C</translation>
    </message>
    <message>
        <source>M</source>
        <comment>Magenta abbreviation</comment>
        <translation>M</translation>
    </message>
    <message>
        <source>Y</source>
        <comment>Yellow abbreviation</comment>
        <translation>Y</translation>
    </message>
    <message>
        <source>HSI</source>
        <translation>HSI</translation>
    </message>
    <message>
        <source>RGB</source>
        <translation>RGB</translation>
    </message>
    <message>
        <source>CMY</source>
        <translation>CMY</translation>
    </message>
    <message>
        <source>Palette</source>
        <translation>パレット</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Save to palette</source>
        <translation>パレットに保存</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>編集</translation>
    </message>
    <message>
        <source>Edit palette</source>
        <translation>パレットを編集</translation>
    </message>
</context>
<context>
    <name>Talvik::ColourPickerDialog</name>
    <message>
        <source>Colour Picker</source>
        <translation>カラーピッカー</translation>
    </message>
</context>
<context>
    <name>Talvik::LaunchDialog</name>
    <message>
        <source>New...</source>
        <translation>新規...</translation>
    </message>
    <message>
        <source>Open...</source>
        <translation>開く...</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>Create a new file</source>
        <translation>新しいファイルを作成</translation>
    </message>
    <message>
        <source>Browse for an existing file</source>
        <translation>既存のファイルを参照</translation>
    </message>
    <message>
        <source>Close the application</source>
        <translation>アプリケーションを閉じる</translation>
    </message>
    <message>
        <source>Browse for an existing file...</source>
        <translation>既存のファイルを参照...</translation>
    </message>
    <message>
        <source>Remove from list</source>
        <translation>一覧から削除</translation>
    </message>
</context>
<context>
    <name>Talvik::PasswordWidget</name>
    <message>
        <source>Hide password</source>
        <translation>パスワードを隠す</translation>
    </message>
    <message>
        <source>Show password</source>
        <translation>パスワードを表示</translation>
    </message>
</context>
<context>
    <name>Talvik::PlanMinimap</name>
    <message>
        <source>Zoom level</source>
        <translation>ズームレベル</translation>
    </message>
</context>
<context>
    <name>Talvik::PlanTransformController</name>
    <message>
        <source>Zoom In</source>
        <translation>拡大</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>縮小</translation>
    </message>
    <message>
        <source>Zoom Actual</source>
        <translation>実際のサイズ</translation>
    </message>
    <message>
        <source>Scroll Drag</source>
        <translation>ドラッグでスクロール</translation>
    </message>
</context>
<context>
    <name>Talvik::PlanView</name>
    <message>
        <source>Zoom To Fit</source>
        <translation>ウィンドウに合わせる</translation>
    </message>
    <message>
        <source>Show Minimap</source>
        <translation>ミニマップを表示</translation>
    </message>
    <message>
        <source>Top left</source>
        <translation>左上</translation>
    </message>
    <message>
        <source>Top right</source>
        <translation>右上</translation>
    </message>
    <message>
        <source>Bottom left</source>
        <translation>左下</translation>
    </message>
    <message>
        <source>Bottom right</source>
        <translation>右下</translation>
    </message>
</context>
<context>
    <name>Talvik::RecentFileDelegate</name>
    <message>
        <source>Auto-load in</source>
        <translation>自動読み込みまで</translation>
    </message>
</context>
<context>
    <name>Talvik::SearchField</name>
    <message>
        <source>Search</source>
        <translation>検索</translation>
    </message>
</context>
<context>
    <name>Talvik::TalvikSlider</name>
    <message>
        <source>Double-click handle for default value. Hold Alt to disable snapping to default value.</source>
        <translation>ハンドルをダブルクリックするとデフォルト値に戻ります。Alt キーを押しながら操作するとデフォルト値へのスナップを無効にできます。</translation>
    </message>
</context>
<context>
    <name>TalvikApp</name>
    <message>
        <source>INVALID</source>
        <translation>無効</translation>
    </message>
    <message>
        <source>Edit error</source>
        <translation>編集エラー</translation>
    </message>
    <message>
        <source>An internal error occurred when editing via %1</source>
        <translation>%1 で編集中に内部エラーが発生しました</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>環境設定...</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>New Project...</source>
        <translation>新規プロジェクト...</translation>
    </message>
    <message>
        <source>Open Project...</source>
        <translation>プロジェクトを開く...</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>プロジェクトを保存</translation>
    </message>
    <message>
        <source>Save Project As New...</source>
        <translation>プロジェクトを新規保存...</translation>
    </message>
    <message>
        <source>Archive Project</source>
        <translation>プロジェクトをアーカイブ</translation>
    </message>
    <message>
        <source>Close Project</source>
        <translation>プロジェクトを閉じる</translation>
    </message>
    <message>
        <source>Choose a project to open</source>
        <translation>開くプロジェクトを選択してください</translation>
    </message>
    <message>
        <source>New project</source>
        <translation>新規プロジェクト</translation>
    </message>
    <message>
        <source>Open project</source>
        <translation>プロジェクトを開く</translation>
    </message>
    <message>
        <source>Failed to create the project</source>
        <translation>プロジェクトを作成できませんでした</translation>
    </message>
    <message>
        <source>Failed to open the project</source>
        <translation>プロジェクトを開けませんでした</translation>
    </message>
    <message>
        <source>Cannot open the project</source>
        <translation>プロジェクトを開くことができません</translation>
    </message>
    <message>
        <source>The project %2 was saved in a newer version of %1.</source>
        <translation>プロジェクト %2 は新しいバージョンの %1 で保存されています。</translation>
    </message>
    <message>
        <source>There was an error detected while validating the project.</source>
        <translation>プロジェクトの検証中にエラーが検出されました。</translation>
    </message>
    <message>
        <source>An error occurred while opening the project.</source>
        <translation>プロジェクトを開く際にエラーが発生しました。</translation>
    </message>
    <message>
        <source>Closing previous project...</source>
        <translation>前のプロジェクトを閉じています...</translation>
    </message>
    <message>
        <source>Choose a location for the project</source>
        <translation>プロジェクトの保存先を選択してください</translation>
    </message>
    <message>
        <source>Failed to save project</source>
        <translation>プロジェクトを保存できませんでした</translation>
    </message>
    <message>
        <source>There was an error when saving the project.</source>
        <translation>プロジェクトの保存中にエラーが発生しました。</translation>
    </message>
    <message>
        <source>Choose a location for the archive</source>
        <translation>アーカイブの保存先を選択してください</translation>
    </message>
    <message>
        <source>Project archives</source>
        <translation>プロジェクトアーカイブ</translation>
    </message>
    <message>
        <source>Project is modified</source>
        <translation>プロジェクトが変更されています</translation>
    </message>
    <message>
        <source>The project is modified. Do you want to save changes?</source>
        <translation>プロジェクトが変更されています。変更を保存しますか?</translation>
    </message>
    <message>
        <source>Revert project</source>
        <translation>プロジェクトを元に戻す</translation>
    </message>
    <message>
        <source>The project, %1, is already open. Do you want to lose any changes and revert to the saved version?</source>
        <translation>プロジェクト %1 はすでに開いています。変更を破棄して保存済みのバージョンに戻しますか?</translation>
    </message>
    <message>
        <source>The project %1 was last saved in an old software version (%2).</source>
        <translation>プロジェクト %1 は古いバージョンのソフトウェア (%2) で最後に保存されています。</translation>
    </message>
    <message>
        <source>Saving project data...</source>
        <translation>プロジェクトデータを保存しています...</translation>
    </message>
    <message>
        <source>About</source>
        <translation>バージョン情報</translation>
    </message>
    <message>
        <source>Database %1 Array %2 Object %3</source>
        <translation>データベース %1 配列 %2 オブジェクト %3</translation>
    </message>
    <message>
        <source>Expanding file...</source>
        <translation>ファイルを展開しています...</translation>
    </message>
    <message>
        <source>Opening database...</source>
        <translation>データベースを開いています...</translation>
    </message>
    <message>
        <source>You must use version %1 or later to open it.</source>
        <translation>開くにはバージョン %1 以降を使用する必要があります。</translation>
    </message>
    <message>
        <source>Save a backup</source>
        <translation>バックアップを保存</translation>
    </message>
    <message>
        <source>Do you want to save a backup of the current file before making any changes?</source>
        <translation>変更を加える前に現在のファイルのバックアップを保存しますか?</translation>
    </message>
    <message>
        <source>Failed to save the backup %1</source>
        <translation>バックアップ %1 を保存できませんでした</translation>
    </message>
    <message>
        <source>The file could not be written.</source>
        <translation>ファイルを書き込めませんでした。</translation>
    </message>
    <message>
        <source>its data is damaged (array %1: %2)</source>
        <translation>データが破損しています (配列 %1: %2)</translation>
    </message>
    <message>
        <source>its data is damaged (%1)</source>
        <translation>データが破損しています (%1)</translation>
    </message>
    <message>
        <source>its data could not be read</source>
        <translation>データを読み取れませんでした</translation>
    </message>
    <message>
        <source>%1 in array %2</source>
        <translation>%1 (配列 %2)</translation>
    </message>
    <message>
        <source>Restore a backup of the file and open that instead.</source>
        <translation>ファイルのバックアップを復元して、そちらを開いてください。</translation>
    </message>
    <message>
        <source>Open its newest backup, %1, instead.</source>
        <translation>代わりに最新のバックアップ %1 を開いてください。</translation>
    </message>
    <message>
        <source>Check that the disk has room and try again.</source>
        <translation>ディスクに空き容量があることを確認して、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Check that %1 can be written and that the disk has room.</source>
        <translation>%1 に書き込めること、およびディスクに空き容量があることを確認してください。</translation>
    </message>
    <message>
        <source>the file does not exist</source>
        <translation>ファイルが存在しません</translation>
    </message>
    <message>
        <source>It may have been moved, renamed or deleted; choose it again with Open.</source>
        <translation>移動、名前の変更、または削除された可能性があります。[開く] でもう一度選択してください。</translation>
    </message>
    <message>
        <source>the file could not be unpacked</source>
        <translation>ファイルを展開できませんでした</translation>
    </message>
    <message>
        <source>Check that the file can be read and that the disk has room, or restore a backup of the file.</source>
        <translation>ファイルを読み取れること、およびディスクに空き容量があることを確認するか、ファイルのバックアップを復元してください。</translation>
    </message>
    <message>
        <source>Check that %1 can be written and that the disk has room, or save to another folder with Save As.</source>
        <translation>%1 に書き込めること、およびディスクに空き容量があることを確認するか、新規保存で別のフォルダーに保存してください。</translation>
    </message>
    <message>
        <source>%1: %2.</source>
        <translation>%1：%2。</translation>
    </message>
    <message>
        <source>%1. %2: %3.</source>
        <translation>%1。%2：%3。</translation>
    </message>
    <message>
        <source>The program has as many files and connections open as the system allows; try again when fewer are in use.</source>
        <translation>プログラムはシステムが許す上限までファイルと接続を開いています。使用中のものが減ってから再試行してください。</translation>
    </message>
    <message>
        <source>The changes saved automatically in %1 can&apos;t be recovered; the file opens as it was last saved.</source>
        <translation>%1 に自動保存された変更は復元できません。ファイルは最後に保存された状態で開きます。</translation>
    </message>
    <message>
        <source>The project stays open in the other instance.</source>
        <translation>プロジェクトは別のインスタンスで開いたままです。</translation>
    </message>
    <message>
        <source>The work saved automatically in %1 could not be opened now: %2; it stays for the next open.</source>
        <translation>%1 に自動保存された作業は今は開けませんでした: %2。次に開くときのために残されています。</translation>
    </message>
    <message>
        <source>Its working folder is left as it is; open it again once the cause is gone, or close the location in the instance that holds it.</source>
        <translation>作業フォルダーはそのまま残されています。原因が解消してから再度開くか、ロケーションを保持しているインスタンスでロケーションを閉じてください。</translation>
    </message>
    <message>
        <source>The lock that another instance held on it was broken; that instance may still be running.</source>
        <translation>別のインスタンスが保持していたロックは解除されました。そのインスタンスはまだ実行中の可能性があります。</translation>
    </message>
    <message>
        <source>The lock that another instance held on %1 was broken, and the location opens here. If it is still open in the other instance, close it there without saving.</source>
        <translation>別のインスタンスが %1 に保持していたロックは解除され、ロケーションはここで開きます。別のインスタンスでまだ開いている場合は、そちらで保存せずに閉じてください。</translation>
    </message>
    <message>
        <source>Open it again once the cause is gone.</source>
        <translation>原因が解消してから再度開いてください。</translation>
    </message>
    <message>
        <source>Close other programs and open it again.</source>
        <translation>他のプログラムを閉じてから再度開いてください。</translation>
    </message>
    <message>
        <source>It was left as it is. Make it writable and save again, or save under another name with Save As.</source>
        <translation>ファイルはそのままです。書き込み可能にしてからもう一度保存するか、新規保存で別の名前で保存してください。</translation>
    </message>
    <message>
        <source>the file is read-only</source>
        <translation>ファイルは読み取り専用です</translation>
    </message>
    <message>
        <source>Make room on that disk and save again, or save to another disk with Save As.</source>
        <translation>そのディスクの空き容量を増やしてからもう一度保存するか、新規保存で別のディスクに保存してください。</translation>
    </message>
    <message>
        <source>Make room on that disk and save again.</source>
        <translation>そのディスクの空き容量を増やしてからもう一度保存してください。</translation>
    </message>
</context>
<context>
    <name>Tamsel::TamselTabBar</name>
    <message>
        <source>Close Other Tabs</source>
        <translation>他のタブを閉じる</translation>
    </message>
    <message>
        <source>Close All</source>
        <translation>すべて閉じる</translation>
    </message>
</context>
<context>
    <name>Trigger</name>
    <message>
        <source>Any controller</source>
        <translation>任意のコントローラー</translation>
    </message>
    <message>
        <source>Controller %1</source>
        <translation>コントローラー %1</translation>
    </message>
    <message>
        <source>Trigger %1</source>
        <translation>トリガー %1</translation>
    </message>
</context>
<context>
    <name>TriggerCondition</name>
    <message>
        <source>Controller %1</source>
        <translation>コントローラー %1</translation>
    </message>
</context>
<context>
    <name>UndoController</name>
    <message>
        <source>Undo </source>
        <translation>元に戻す: </translation>
    </message>
    <message>
        <source>Redo </source>
        <translation>やり直し: </translation>
    </message>
    <message>
        <source>%1 is not open to the logged-in user.</source>
        <translation>%1 はログイン中のユーザーには許可されていません。</translation>
    </message>
</context>
<context>
    <name>UndoDialog</name>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>適用</translation>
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
        <source>Are you sure you want to discard your changes?</source>
        <translation>変更を破棄してもよろしいですか?</translation>
    </message>
</context>
<context>
    <name>UserSettingsDialog</name>
    <message>
        <source>Username</source>
        <translation>ユーザー名</translation>
    </message>
    <message>
        <source>Access level</source>
        <translation>アクセスレベル</translation>
    </message>
    <message>
        <source>Change password</source>
        <translation>パスワードを変更</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>キャンセル(&amp;C)</translation>
    </message>
    <message>
        <source>Edit User</source>
        <translation>ユーザーを編集</translation>
    </message>
    <message>
        <source>New User</source>
        <translation>新しいユーザー</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>追加</translation>
    </message>
</context>
<context>
    <name>ValueOrTextWidget</name>
    <message>
        <source>Value</source>
        <translation>値</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>テキスト</translation>
    </message>
    <message>
        <source>Press tab for suggestions...</source>
        <translation>Tab キーで候補を表示...</translation>
    </message>
</context>
<context>
    <name>WorkingFolder</name>
    <message>
        <source>The copy cannot be saved over the location it comes from.</source>
        <translation>コピーを元のロケーションに上書き保存することはできません。</translation>
    </message>
    <message>
        <source>The copy could not be packed.</source>
        <translation>コピーをパックできませんでした。</translation>
    </message>
    <message>
        <source>Opening %1 was cancelled</source>
        <translation>%1 を開く操作はキャンセルされました</translation>
    </message>
    <message>
        <source>Failed to save file: %1</source>
        <translation>ファイルを保存できませんでした: %1</translation>
    </message>
    <message>
        <source>File doesn&apos;t exist</source>
        <translation>ファイルが存在しません</translation>
    </message>
    <message>
        <source>The lock couldn&apos;t be broken.</source>
        <translation>ロックを解除できませんでした。</translation>
    </message>
    <message>
        <source>The record of the last automatic save, %1, cannot be read.</source>
        <translation>最後の自動保存の記録 %1 を読み取れません。</translation>
    </message>
    <message>
        <source>Unable to record the working folder&apos;s state in %1</source>
        <translation>作業フォルダーの状態を %1 に記録できません</translation>
    </message>
    <message>
        <source>The lock of the working folder %1 could not be taken: %2</source>
        <translation>作業フォルダー %1 のロックを取得できませんでした: %2</translation>
    </message>
    <message>
        <source>The lock couldn&apos;t be broken: the instance that holds it still runs (process %1)</source>
        <translation>ロックを解除できませんでした: ロックを保持しているインスタンスはまだ実行中です (プロセス %1)</translation>
    </message>
    <message>
        <source>The lock couldn&apos;t be broken: %1</source>
        <translation>ロックを解除できませんでした: %1</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 を読み取れません: %2</translation>
    </message>
    <message>
        <source>Unable to prepare the working folder %1: %2</source>
        <translation>作業フォルダー %1 を準備できません: %2</translation>
    </message>
    <message>
        <source>The working folder %1 could not be set aside: %2</source>
        <translation>作業フォルダー %1 を退避できませんでした: %2</translation>
    </message>
    <message>
        <source>The working folder %1 cannot be read: %2</source>
        <translation>作業フォルダー %1 を読み取れません: %2</translation>
    </message>
    <message>
        <source>%1 is no folder</source>
        <translation>%1 はフォルダーではありません</translation>
    </message>
    <message>
        <source>The working folder %1 could not be prepared</source>
        <translation>作業フォルダー %1 を準備できませんでした</translation>
    </message>
    <message>
        <source>another instance holds it, or left it behind where it cannot be removed</source>
        <translation>別のインスタンスが保持しているか、削除できない状態で残しています</translation>
    </message>
    <message>
        <source>its lock file could not be written</source>
        <translation>ロックファイルを書き込めませんでした</translation>
    </message>
    <message>
        <source>Unable to create the working folder %1: %2</source>
        <translation>作業フォルダー %1 を作成できません: %2</translation>
    </message>
    <message>
        <source>Failed to lock the working folder %1: %2</source>
        <translation>作業フォルダー %1 をロックできませんでした: %2</translation>
    </message>
</context>
<context>
    <name>parseWildcard</name>
    <message>
        <source>&quot;%1&quot; from &quot;%2&quot; not a valid wildcard type [cCdDxXsS]</source>
        <translation>&quot;%2&quot; の &quot;%1&quot; は有効なワイルドカードの種類 [cCdDxXsS] ではありません</translation>
    </message>
    <message>
        <source>&quot;%1&quot; contains extra wildcard types</source>
        <translation>&quot;%1&quot; に余分なワイルドカードの種類が含まれています</translation>
    </message>
    <message>
        <source>&quot;%1&quot; from &quot;%2&quot; not a valid wildcard character</source>
        <translation>&quot;%2&quot; の &quot;%1&quot; は有効なワイルドカード文字ではありません</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is an incorrectly formatted wildcard</source>
        <translation>&quot;%1&quot; はワイルドカードの形式が正しくありません</translation>
    </message>
    <message>
        <source>&quot;%1&quot; from &quot;%2&quot; is an invalid variable index</source>
        <translation>&quot;%2&quot; の &quot;%1&quot; は無効な変数インデックスです</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is an invalid range value</source>
        <translation>&quot;%1&quot; は無効な範囲の値です</translation>
    </message>
</context>
</TS>
