<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>EditUsersDialog</name>
    <message>
        <source>Users</source>
        <translation>ユーザー</translation>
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
        <source>Login</source>
        <translation>ログイン</translation>
    </message>
    <message>
        <source>This location is protected by user logins.</source>
        <translation>このロケーションはユーザーログインで保護されています。</translation>
    </message>
    <message>
        <source>Logging in is not available in this version, so the location cannot be opened.</source>
        <translation>このバージョンではログインを利用できないため、ロケーションを開けません。</translation>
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
</context>
<context>
    <name>OrvelloProject</name>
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
        <source>Unrecognised file format</source>
        <translation>認識できないファイル形式です</translation>
    </message>
</context>
<context>
    <name>PersistentRecentFiles</name>
    <message>
        <source>%1%2</source>
        <translation>%1%2</translation>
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
</context>
<context>
    <name>QStyledItemDelegate</name>
    <message>
        <source>Last modified: </source>
        <translation>最終更新: </translation>
    </message>
</context>
<context>
    <name>ScheduleViewWidget</name>
    <message>
        <source>Calendar Locale</source>
        <translation>カレンダーのロケール</translation>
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
        <source>Error</source>
        <translation>エラー</translation>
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
</context>
<context>
    <name>WorkingFolder</name>
    <message>
        <source>Failed to save file: %1</source>
        <translation>ファイルを保存できませんでした: %1</translation>
    </message>
    <message>
        <source>Error %1 (%2)</source>
        <translation>エラー %1 (%2)</translation>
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
        <source>Failed to lock the working folder - error %1</source>
        <translation>作業フォルダーをロックできませんでした - エラー %1</translation>
    </message>
    <message>
        <source>Unable to create working folder - error %1 (%2)</source>
        <translation>作業フォルダーを作成できません - エラー %1 (%2)</translation>
    </message>
</context>
</TS>
