<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AbstractIssueTracker</name>
    <message>
        <source>Open the list of outstanding issues</source>
        <translation>打开未解决问题列表</translation>
    </message>
    <message>
        <source>Show Issues...</source>
        <translation>显示问题...</translation>
    </message>
</context>
<context>
    <name>AbstractScheduleView</name>
    <message>
        <source>Create schedule event here...</source>
        <translation>在此创建日程事件...</translation>
    </message>
    <message>
        <source>Remove preceding events</source>
        <translation>删除之前的事件</translation>
    </message>
    <message>
        <source>Edit...</source>
        <translation>编辑...</translation>
    </message>
    <message>
        <source>Duplicate... (%1 Drag)</source>
        <translation>复制... （%1 拖动）</translation>
    </message>
    <message>
        <source>Delete schedule event</source>
        <translation>删除日程事件</translation>
    </message>
    <message>
        <source>Separate this instance</source>
        <translation>分离此实例</translation>
    </message>
    <message>
        <source>Delete this instance</source>
        <translation>删除此实例</translation>
    </message>
</context>
<context>
    <name>Advatek</name>
    <message>
        <source>Port %1</source>
        <translation>端口 %1</translation>
    </message>
</context>
<context>
    <name>ArchiveObjectModel</name>
    <message>
        <source>User</source>
        <translation>用户</translation>
    </message>
    <message>
        <source>Access Level</source>
        <translation>访问级别</translation>
    </message>
</context>
<context>
    <name>AstroTimeEdit</name>
    <message>
        <source>Nautical dawn</source>
        <translation>航海曙光始</translation>
    </message>
    <message>
        <source>Civil dawn</source>
        <translation>民用曙光始</translation>
    </message>
    <message>
        <source>Sunrise</source>
        <translation>日出</translation>
    </message>
    <message>
        <source>Sunset</source>
        <translation>日落</translation>
    </message>
    <message>
        <source>Civil dusk</source>
        <translation>民用暮光终</translation>
    </message>
    <message>
        <source>Nautical dusk</source>
        <translation>航海暮光终</translation>
    </message>
    <message>
        <source> min</source>
        <translation> 分钟</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>偏移</translation>
    </message>
</context>
<context>
    <name>ChangePasswordWidget</name>
    <message>
        <source>Enter old password</source>
        <translation>输入旧密码</translation>
    </message>
    <message>
        <source>Enter new password</source>
        <translation>输入新密码</translation>
    </message>
    <message>
        <source>Re-enter new password</source>
        <translation>再次输入新密码</translation>
    </message>
    <message>
        <source>Incorrect password entered</source>
        <translation>输入的密码不正确</translation>
    </message>
    <message>
        <source>New passwords do not match</source>
        <translation>两次输入的新密码不一致</translation>
    </message>
</context>
<context>
    <name>ControllerModel</name>
    <message>
        <source>Also claimed by the device at %1</source>
        <translation>%1 处的设备也声称是此控制器</translation>
    </message>
    <message>
        <source>Waiting for a free connection</source>
        <translation>正在等待空闲连接</translation>
    </message>
    <message>
        <source>More controllers are reached at typed addresses than the open-files limit leaves room for. This one is connected as soon as another connection ends.</source>
        <translation>通过输入地址连接的控制器数量超过了打开文件数上限所允许的数量。其他连接结束后将立即连接此控制器。</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>项目</translation>
    </message>
    <message>
        <source>Replication</source>
        <translation>复制实例</translation>
    </message>
    <message>
        <source>Controller</source>
        <translation>控制器</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>地址</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>在线</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>固件</translation>
    </message>
    <message>
        <source>Correct Project</source>
        <translation>项目正确</translation>
    </message>
    <message>
        <source>Correct Revision</source>
        <translation>版本正确</translation>
    </message>
    <message>
        <source>Location Data State</source>
        <translation>场所数据状态</translation>
    </message>
    <message>
        <source>Wrong Network</source>
        <translation>网络错误</translation>
    </message>
    <message>
        <source>Wrong Firmware</source>
        <translation>固件错误</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>离线</translation>
    </message>
    <message>
        <source>All controllers are online</source>
        <translation>所有控制器均在线</translation>
    </message>
    <message>
        <source>%1 of %2 controllers are online</source>
        <translation>%2 个控制器中有 %1 个在线</translation>
    </message>
    <message>
        <source>The controller&apos;s project is incorrect</source>
        <translation>控制器的项目不正确</translation>
    </message>
    <message>
        <source>The controller&apos;s project revision is unknown</source>
        <translation>控制器的项目版本未知</translation>
    </message>
    <message>
        <source>The controller&apos;s project is revision %1, but revision %2 was expected</source>
        <translation>控制器的项目版本为 %1，但预期为版本 %2</translation>
    </message>
    <message>
        <source>Correct</source>
        <translation>正确</translation>
    </message>
    <message>
        <source>Incorrect</source>
        <translation>不正确</translation>
    </message>
    <message>
        <source>Not loaded</source>
        <translation>未加载</translation>
    </message>
    <message>
        <source>Last load: %1</source>
        <translation>上次加载：%1</translation>
    </message>
    <message>
        <source>Logged out</source>
        <translation>已注销</translation>
    </message>
    <message>
        <source>Asks login</source>
        <translation>需要登录</translation>
    </message>
    <message>
        <source>The devices at %1 and %2 both answer for this controller, and nothing shows which one it is. Nothing is sent to either until you pick one with Use the Device at.</source>
        <translation>%1 和 %2 处的设备都以此控制器的身份应答，无法判断哪一个是它。在您用“使用位于…的设备”选定其一之前，不会向任何一方发送内容。</translation>
    </message>
    <message>
        <source>Two devices answer: %1 and %2</source>
        <translation>两台设备应答：%1 和 %2</translation>
    </message>
</context>
<context>
    <name>ControllerSyncManager</name>
    <message>
        <source>%1: the media file cannot be read.</source>
        <translation>%1：无法读取媒体文件。</translation>
    </message>
    <message>
        <source>%1: its panorama is missing or has no area.</source>
        <translation>%1：其全景缺失或没有面积。</translation>
    </message>
    <message>
        <source>%1: the video for the controller could not be made.</source>
        <translation>%1：无法为控制器生成视频。</translation>
    </message>
    <message>
        <source>%1: the video for the controller could not be made (%2).</source>
        <translation>%1：无法为控制器生成视频（%2）。</translation>
    </message>
    <message>
        <source>Some media could not be prepared for the controllers. The controllers that play it are not synced.</source>
        <translation>部分媒体无法为控制器准备好。播放这些媒体的控制器未同步。</translation>
    </message>
    <message>
        <source>The controllers %1 reach this computer at %2, where the sync server cannot listen. They are not synced.</source>
        <translation>控制器 %1 通过 %2 访问本计算机，但同步服务器无法在该地址上监听。这些控制器未同步。</translation>
    </message>
    <message>
        <source>Set the web server address in Preferences to an address of this computer that these controllers can reach.</source>
        <translation>请在首选项中将 Web 服务器地址设置为这些控制器可以访问的本计算机地址。</translation>
    </message>
    <message>
        <source>A sync is already being prepared; wait for it or stop it first.</source>
        <translation>同步正在准备中；请等待其完成或先停止它。</translation>
    </message>
    <message>
        <source>The sync window could not be opened. Please restart %1 and retry.</source>
        <translation>无法打开同步窗口。请重新启动 %1 后重试。</translation>
    </message>
    <message>
        <source>Preparing...</source>
        <translation>正在准备...</translation>
    </message>
    <message>
        <source>Syncing...</source>
        <translation>正在同步...</translation>
    </message>
    <message>
        <source>Failed to create required files.</source>
        <translation>无法创建所需文件。</translation>
    </message>
    <message>
        <source>If this message appears again, please restart %1 and retry.</source>
        <translation>如果此消息再次出现，请重新启动 %1 后重试。</translation>
    </message>
    <message>
        <source>Invalid server address specified.

Please enter a valid address or controllers on a routed network will fail to sync.
Remove the address if no controller is routed.</source>
        <translation>指定的服务器地址无效。

请输入有效地址，否则路由网络上的控制器将无法同步。
如果没有经路由连接的控制器，请删除该地址。</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
</context>
<context>
    <name>ControllerSyncModel</name>
    <message>
        <source>This controller is offline</source>
        <translation>此控制器处于离线状态</translation>
    </message>
    <message>
        <source>This controller is running the wrong firmware</source>
        <translation>此控制器运行的固件不正确</translation>
    </message>
    <message>
        <source>This controller is on a different network</source>
        <translation>此控制器位于其他网络上</translation>
    </message>
    <message>
        <source>This controller requires authentication</source>
        <translation>此控制器需要身份验证</translation>
    </message>
    <message>
        <source>This controller is not running the correct project</source>
        <translation>此控制器运行的项目不正确</translation>
    </message>
    <message>
        <source>This controller is not running the correct revision of the project</source>
        <translation>此控制器运行的项目版本不正确</translation>
    </message>
    <message>
        <source>Building media for controller</source>
        <translation>正在为控制器生成媒体</translation>
    </message>
    <message>
        <source>Sync failed</source>
        <translation>同步失败</translation>
    </message>
    <message>
        <source>Sync timed out</source>
        <translation>同步超时</translation>
    </message>
    <message>
        <source>Sync complete</source>
        <translation>同步完成</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>地址</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Syncing file %1 of %2</source>
        <translation>正在同步第 %1 个文件，共 %2 个</translation>
    </message>
    <message>
        <source>The connection to the controller was lost</source>
        <translation>与控制器的连接已断开</translation>
    </message>
    <message>
        <source>%1 (%2) runs revision %3 of the project, not revision %4: load revision %4 on the controller first, then sync again.</source>
        <translation>%1 (%2) 运行的是项目的修订版 %3，而不是修订版 %4：请先将修订版 %4 加载到控制器上，然后再次同步。</translation>
    </message>
</context>
<context>
    <name>ControllerSyncWidget</name>
    <message>
        <source>Controller Sync</source>
        <translation>控制器同步</translation>
    </message>
    <message>
        <source>Start new programming at</source>
        <translation>开始新节目的时间</translation>
    </message>
    <message>
        <source>Start new programming</source>
        <translation>开始新的节目</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Controllers</source>
        <translation>控制器</translation>
    </message>
    <message>
        <source>Issues</source>
        <translation>问题</translation>
    </message>
    <message>
        <source>Start new programming when all data has been sent to the controllers</source>
        <translation>所有数据发送到控制器后开始新的节目</translation>
    </message>
    <message>
        <source>Stop syncing data to the controllers</source>
        <translation>停止向控制器同步数据</translation>
    </message>
    <message>
        <source>Instruct controllers to load and run the new data.</source>
        <translation>指示控制器加载并运行新数据。</translation>
    </message>
    <message>
        <source>Close the dialog without loading the new data on the controllers.</source>
        <translation>关闭对话框，不在控制器上加载新数据。</translation>
    </message>
    <message>
        <source>Waiting for background tasks to finish...</source>
        <translation>正在等待后台任务完成...</translation>
    </message>
    <message>
        <source>%1 of %2 controllers synced</source>
        <translation>%2 个控制器中已同步 %1 个</translation>
    </message>
    <message>
        <source>%1 of %2 controllers synced. %3 could not fetch the files from %4.</source>
        <translation>%2 个控制器中已同步 %1 个。%3 个无法从 %4 获取文件。</translation>
    </message>
    <message>
        <source>this computer&apos;s address on their network</source>
        <translation>本计算机在其网络上的地址</translation>
    </message>
    <message>
        <source>No issues: the playlists, the schedule and the media they use are ready to sync.</source>
        <translation>没有问题：播放列表、日程及其使用的媒体已可同步。</translation>
    </message>
    <message>
        <source>%1. For %2 of them the connection to the controller was lost.</source>
        <translation>%1。其中 %2 个与控制器的连接已断开。</translation>
    </message>
    <message>
        <source>Controllers that run another revision of the project are not synced: load the new revision on the controllers first, then sync again.</source>
        <translation>运行项目其他修订版的控制器未被同步：请先将新修订版加载到控制器上，然后再次同步。</translation>
    </message>
</context>
<context>
    <name>DateListWidget</name>
    <message>
        <source>Exceptions</source>
        <translation>例外日期</translation>
    </message>
    <message>
        <source>Add a new exception</source>
        <translation>添加新的例外日期</translation>
    </message>
    <message>
        <source>Remove the selected exception</source>
        <translation>删除所选例外日期</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
</context>
<context>
    <name>DialogUndoController</name>
    <message>
        <source>Undo %1</source>
        <translation>撤消 %1</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>重做 %1</translation>
    </message>
</context>
<context>
    <name>DurationWidget</name>
    <message>
        <source>d</source>
        <translation>天</translation>
    </message>
</context>
<context>
    <name>EditUsersDialog</name>
    <message>
        <source>Edit Users</source>
        <translation>编辑用户</translation>
    </message>
    <message>
        <source>Create and edit users for current project.</source>
        <translation>为当前项目创建和编辑用户。</translation>
    </message>
    <message>
        <source>No users available</source>
        <translation>没有可用的用户</translation>
    </message>
    <message>
        <source>Add new user</source>
        <translation>添加新用户</translation>
    </message>
    <message>
        <source>New...</source>
        <translation>新建...</translation>
    </message>
    <message>
        <source>Edit user</source>
        <translation>编辑用户</translation>
    </message>
    <message>
        <source>Edit...</source>
        <translation>编辑...</translation>
    </message>
    <message>
        <source>Delete selected user</source>
        <translation>删除所选用户</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>The last admin user account cannot be deleted.</source>
        <translation>无法删除最后一个管理员帐户。</translation>
    </message>
    <message>
        <source>Attempting to delete the current user</source>
        <translation>正在尝试删除当前用户</translation>
    </message>
    <message>
        <source>If you proceed, the project will be closed and you will be locked out.</source>
        <translation>如果继续，项目将被关闭，您将无法再登录。</translation>
    </message>
</context>
<context>
    <name>EnterPasswordWidget</name>
    <message>
        <source>Enter password</source>
        <translation>输入密码</translation>
    </message>
    <message>
        <source>Incorrect password entered</source>
        <translation>输入的密码不正确</translation>
    </message>
    <message>
        <source>Enter password for %1</source>
        <translation>输入 %1 的密码</translation>
    </message>
</context>
<context>
    <name>FeedbackWidget</name>
    <message>
        <source>Form</source>
        <translation>表单</translation>
    </message>
    <message>
        <source>Header text</source>
        <translation>标题文本</translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation>电子邮件地址</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>主题</translation>
    </message>
    <message>
        <source>Attachments</source>
        <translation>附件</translation>
    </message>
    <message>
        <source>Add Attachment...</source>
        <translation>添加附件...</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>消息</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>FileArchive</name>
    <message>
        <source>IO device isn&apos;t open</source>
        <translation>输入输出设备未打开</translation>
    </message>
    <message>
        <source>IO device read error</source>
        <translation>输入输出设备读取错误</translation>
    </message>
    <message>
        <source>IO device write error</source>
        <translation>输入输出设备写入错误</translation>
    </message>
    <message>
        <source>File device reported zero or negative size</source>
        <translation>文件设备报告的大小为零或负数</translation>
    </message>
    <message>
        <source>Invalid seek origin</source>
        <translation>无效的定位起点</translation>
    </message>
    <message>
        <source>Tried to seek off start of file</source>
        <translation>试图定位到文件开头之前</translation>
    </message>
    <message>
        <source>Tried to seek off end of file</source>
        <translation>试图定位到文件末尾之后</translation>
    </message>
    <message>
        <source>File seek failed</source>
        <translation>文件定位失败</translation>
    </message>
    <message>
        <source>Read function failed</source>
        <translation>读取函数失败</translation>
    </message>
    <message>
        <source>Write function failed</source>
        <translation>写入函数失败</translation>
    </message>
    <message>
        <source>Cannot start the gzip decoder</source>
        <translation>无法启动 gzip 解码器</translation>
    </message>
    <message>
        <source>Truncated gzip stream</source>
        <translation>gzip 数据流不完整</translation>
    </message>
    <message>
        <source>Damaged gzip data</source>
        <translation>gzip 数据已损坏</translation>
    </message>
    <message>
        <source>The archive is damaged or not in a known format</source>
        <translation>归档已损坏或格式未知</translation>
    </message>
    <message>
        <source>The archive is damaged or cannot be processed</source>
        <translation>归档已损坏或无法处理</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>The archive is already open</source>
        <translation>归档已经打开</translation>
    </message>
    <message>
        <source>Unknown archive mode %1</source>
        <translation>未知的归档模式 %1</translation>
    </message>
    <message>
        <source>Compression %1 is not available for format %2</source>
        <translation>压缩方式 %1 不适用于格式 %2</translation>
    </message>
    <message>
        <source>Cannot create an archive reader</source>
        <translation>无法创建归档读取器</translation>
    </message>
    <message>
        <source>Unknown archive format %1</source>
        <translation>未知的归档格式 %1</translation>
    </message>
    <message>
        <source>Cannot create an archive writer</source>
        <translation>无法创建归档写入器</translation>
    </message>
    <message>
        <source>IO device write error: %1</source>
        <translation>输入输出设备写入错误： %1</translation>
    </message>
    <message>
        <source>The archive is not open</source>
        <translation>归档未打开</translation>
    </message>
    <message>
        <source>The archive is open for writing</source>
        <translation>归档已以写入方式打开</translation>
    </message>
    <message>
        <source>The archive is open for reading</source>
        <translation>归档已以读取方式打开</translation>
    </message>
    <message>
        <source>Cannot open %1: %2</source>
        <translation>无法打开 %1： %2</translation>
    </message>
    <message>
        <source>Cannot open the archive %1: %2</source>
        <translation>无法打开归档 %1： %2</translation>
    </message>
    <message>
        <source>Cannot open the archive: %1</source>
        <translation>无法打开归档： %1</translation>
    </message>
    <message>
        <source>The archive holds more than %1 entries, the most that is taken from one archive</source>
        <translation>归档包含超过 %1 个条目，这是从一个归档中提取的上限</translation>
    </message>
    <message>
        <source>The archive holds no file %1</source>
        <translation>归档中没有文件 %1</translation>
    </message>
    <message>
        <source>Cannot flush the folder %1 to disk</source>
        <translation>无法将文件夹 %1 写入磁盘</translation>
    </message>
    <message>
        <source>Cannot create the folder %1</source>
        <translation>无法创建文件夹 %1</translation>
    </message>
    <message>
        <source>Cannot open the folder %1</source>
        <translation>无法打开文件夹 %1</translation>
    </message>
    <message>
        <source>Cannot read the free space of %1</source>
        <translation>无法读取 %1 的可用空间</translation>
    </message>
    <message>
        <source>The entry %1 would be written outside the target folder</source>
        <translation>条目 %1 将被写到目标文件夹之外</translation>
    </message>
    <message>
        <source>The entry %1 would replace the target folder</source>
        <translation>条目 %1 将替换目标文件夹</translation>
    </message>
    <message>
        <source>Cannot open the target folder</source>
        <translation>无法打开目标文件夹</translation>
    </message>
    <message>
        <source>Cannot create the folder for %1</source>
        <translation>无法为 %1 创建文件夹</translation>
    </message>
    <message>
        <source>The entry %1 would be written through a symbolic link</source>
        <translation>条目 %1 将通过符号链接写入</translation>
    </message>
    <message>
        <source>Cannot open the folder for %1</source>
        <translation>无法打开 %1 所在的文件夹</translation>
    </message>
    <message>
        <source>Cannot create %1</source>
        <translation>无法创建 %1</translation>
    </message>
    <message>
        <source>Cannot write %1</source>
        <translation>无法写入 %1</translation>
    </message>
    <message>
        <source>A folder is in the place of %1</source>
        <translation>%1 的位置上有一个文件夹</translation>
    </message>
    <message>
        <source>Cannot replace %1</source>
        <translation>无法替换 %1</translation>
    </message>
    <message>
        <source>The entry %1 claims %2 bytes from %3 bytes of data, more than the ratio ceiling of %4 to 1 that is taken from an archive</source>
        <translation>条目 %1 声称从 %3 字节数据得到 %2 字节，超过了归档允许的 %4 比 1 的比率上限</translation>
    </message>
    <message>
        <source>Unpacking %1 would leave the disk without its reserve of free space: %2 bytes may be taken, %3 are needed so far</source>
        <translation>解压 %1 将耗尽磁盘的预留可用空间： 可用 %2 字节，目前需要 %3 字节</translation>
    </message>
    <message>
        <source>The archive unpacks to more than %1 times its packed size (%2 bytes from %3), the ratio ceiling of an archive</source>
        <translation>归档解压后超过其压缩大小的 %1 倍（%3 得到 %2 字节），这是归档的比率上限</translation>
    </message>
    <message>
        <source>The archive unpacks to more than %1 bytes, the most that is taken from one archive</source>
        <translation>归档解压后超过 %1 字节，这是从一个归档中提取的上限</translation>
    </message>
    <message>
        <source>%1 does not exist</source>
        <translation>%1 不存在</translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 不是文件夹</translation>
    </message>
    <message>
        <source>%1 is neither a file nor a folder</source>
        <translation>%1 既不是文件也不是文件夹</translation>
    </message>
    <message>
        <source>Cannot open %1</source>
        <translation>无法打开 %1</translation>
    </message>
    <message>
        <source>%1 is not a file</source>
        <translation>%1 不是文件</translation>
    </message>
    <message>
        <source>Cannot read %1</source>
        <translation>无法读取 %1</translation>
    </message>
    <message>
        <source>Packing %1 was cancelled</source>
        <translation>%1 的打包已取消</translation>
    </message>
    <message>
        <source>Unpacking into %1 was cancelled</source>
        <translation>解压到 %1 已取消</translation>
    </message>
    <message>
        <source>%1 changed while it was packed</source>
        <translation>%1 在打包过程中发生了变化</translation>
    </message>
    <message>
        <source>%1 leads back into a folder that holds it</source>
        <translation>%1 指回包含它的文件夹</translation>
    </message>
    <message>
        <source>Cannot list the folder %1</source>
        <translation>无法列出文件夹 %1 的内容</translation>
    </message>
    <message>
        <source>Only %1 of %2 bytes of %3 were taken</source>
        <translation>%3 的 %2 字节中只写入了 %1 字节</translation>
    </message>
    <message>
        <source>The entry %1 is %2 levels deep; at most %3 can be unpacked</source>
        <translation>条目 %1 位于 %2 层深处；最多只能解包 %3 层</translation>
    </message>
</context>
<context>
    <name>FileUtils</name>
    <message>
        <source>No error occurred</source>
        <translation>未发生错误</translation>
    </message>
    <message>
        <source>An error occurred when reading from the file</source>
        <translation>读取文件时出错</translation>
    </message>
    <message>
        <source>An error occurred when writing to the file</source>
        <translation>写入文件时出错</translation>
    </message>
    <message>
        <source>A fatal error occurred</source>
        <translation>发生致命错误</translation>
    </message>
    <message>
        <source>Out of resources</source>
        <translation>资源不足</translation>
    </message>
    <message>
        <source>The file could not be opened</source>
        <translation>无法打开文件</translation>
    </message>
    <message>
        <source>The operation was aborted</source>
        <translation>操作已中止</translation>
    </message>
    <message>
        <source>A timeout occurred</source>
        <translation>操作超时</translation>
    </message>
    <message>
        <source>An unspecified error occurred</source>
        <translation>发生未指明的错误</translation>
    </message>
    <message>
        <source>The file could not be removed</source>
        <translation>无法删除文件</translation>
    </message>
    <message>
        <source>The file could not be renamed</source>
        <translation>无法重命名文件</translation>
    </message>
    <message>
        <source>The position in the file could not be changed</source>
        <translation>无法更改文件中的位置</translation>
    </message>
    <message>
        <source>The file could not be resized</source>
        <translation>无法调整文件大小</translation>
    </message>
    <message>
        <source>The file could not be accessed</source>
        <translation>无法访问文件</translation>
    </message>
    <message>
        <source>The file could not be copied</source>
        <translation>无法复制文件</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>未知错误</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>不允许的操作</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>没有那个文件或目录</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>输入输出错误</translation>
    </message>
    <message>
        <source>Cannot allocate memory</source>
        <translation>无法分配内存</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>权限不够</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>设备或资源忙</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>文件已存在</translation>
    </message>
    <message>
        <source>Invalid cross-device link</source>
        <translation>无效的跨设备链接</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>不是目录</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>是一个目录</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>无效的参数</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>打开的文件过多</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>文件过大</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>设备上没有空间</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>只读文件系统</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>符号链接的层数过多</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>文件名过长</translation>
    </message>
    <message>
        <source>Directory not empty</source>
        <translation>目录非空</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>超出磁盘配额</translation>
    </message>
    <message>
        <source>Too many open files in the system</source>
        <translation>系统中打开的文件过多</translation>
    </message>
    <message>
        <source>the disk holding %1 is full</source>
        <translation>%1 所在的磁盘已满</translation>
    </message>
</context>
<context>
    <name>FirmwareImage</name>
    <message>
        <source>The firmware image could not be read at byte %1: %2</source>
        <translation>无法在字节 %1 处读取固件映像：%2</translation>
    </message>
    <message>
        <source>The file is no firmware image: header byte %1 holds %2 where %3 belongs.</source>
        <translation>该文件不是固件映像：头部字节 %1 的值为 %2，应为 %3。</translation>
    </message>
    <message>
        <source>The firmware image is truncated: no checksum follows its header.</source>
        <translation>固件映像不完整：头部之后没有校验和。</translation>
    </message>
    <message>
        <source>The firmware image is damaged: its bytes give the checksum %1, its last four bytes say %2.</source>
        <translation>固件映像已损坏：按其字节计算的校验和为 %1，而最后四个字节标明的是 %2。</translation>
    </message>
    <message>
        <source>The firmware image is truncated: it has %1 bytes, too few for its header at byte 256.</source>
        <translation>固件映像不完整：它只有 %1 个字节，不足以容纳位于字节 256 的头部。</translation>
    </message>
    <message>
        <source>The firmware image is damaged: S-record line %1 holds a character that is no hexadecimal digit.</source>
        <translation>固件映像已损坏：S-record 第 %1 行包含非十六进制数字的字符。</translation>
    </message>
    <message>
        <source>The firmware image is damaged: S-record line %1 has a bad checksum.</source>
        <translation>固件映像已损坏：S-record 第 %1 行的校验和错误。</translation>
    </message>
    <message>
        <source>The firmware image is damaged: S-record line %1 counts %2 bytes but holds %3.</source>
        <translation>固件映像已损坏：S-record 第 %1 行声明 %2 个字节，实际包含 %3 个。</translation>
    </message>
    <message>
        <source>The firmware image is damaged: S-record line %1 is too short for its address.</source>
        <translation>固件映像已损坏：S-record 第 %1 行太短，容不下其地址。</translation>
    </message>
    <message>
        <source>The firmware image is damaged: its S-records give the header more than once.</source>
        <translation>固件映像已损坏：其 S-record 多次给出头部。</translation>
    </message>
    <message>
        <source>The firmware image is truncated: its S-records hold %1 of the header&apos;s %2 bytes.</source>
        <translation>固件映像不完整：其 S-record 只包含头部 %2 个字节中的 %1 个。</translation>
    </message>
    <message>
        <source>The firmware image is not open for reading.</source>
        <translation>固件映像未打开，无法读取。</translation>
    </message>
    <message>
        <source>The firmware image must be read from a file.</source>
        <translation>必须从文件中读取固件映像。</translation>
    </message>
    <message>
        <source>The file is too short to be a firmware image.</source>
        <translation>该文件太短，不可能是固件映像。</translation>
    </message>
    <message>
        <source>The firmware image %1 could not be opened: %2</source>
        <translation>无法打开固件映像 %1：%2</translation>
    </message>
</context>
<context>
    <name>FolderManifest</name>
    <message>
        <source>%1 is missing.</source>
        <translation>缺少 %1。</translation>
    </message>
    <message>
        <source>%1 is no longer a file.</source>
        <translation>%1 已不再是文件。</translation>
    </message>
    <message>
        <source>%1 holds %2 bytes; the save left %3.</source>
        <translation>%1 有 %2 字节；保存时为 %3 字节。</translation>
    </message>
    <message>
        <source>%1 cannot be read.</source>
        <translation>无法读取 %1。</translation>
    </message>
    <message>
        <source>%1 is not what the save left.</source>
        <translation>%1 与保存时的内容不同。</translation>
    </message>
    <message>
        <source>%1 was not left by the save.</source>
        <translation>%1 不是保存时留下的。</translation>
    </message>
</context>
<context>
    <name>ImportForvaneProjectsCommand</name>
    <message>
        <source>Failed to open the project file: %1</source>
        <translation>无法打开项目文件：%1</translation>
    </message>
    <message>
        <source>The project header is not valid</source>
        <translation>项目头部无效</translation>
    </message>
    <message>
        <source>The project was not created by %1</source>
        <translation>该项目不是由 %1 创建的</translation>
    </message>
    <message>
        <source>The project is too old to be used with %1, it must be saved in %2 2.5 or later</source>
        <translation>该项目太旧，无法在 %1 中使用，必须在 %2 2.5 或更高版本中保存</translation>
    </message>
    <message>
        <source>Import Project</source>
        <translation>导入项目</translation>
    </message>
    <message>
        <source>Multiple revisions of the same project have been selected.
You can only import one revision of a project.</source>
        <translation>选择了同一项目的多个版本。
一个项目只能导入一个版本。</translation>
    </message>
    <message>
        <source>Internal error - couldn&apos;t find existing project</source>
        <translation>内部错误 - 找不到现有项目</translation>
    </message>
    <message>
        <source>The project is up to date.</source>
        <translation>该项目已是最新。</translation>
    </message>
    <message>
        <source>The projects are up to date.</source>
        <translation>这些项目已是最新。</translation>
    </message>
    <message numerus="yes">
        <source>It wasn&apos;t possible to import the selected project(s).</source>
        <translation>
            <numerusform>无法导入所选项目。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>It wasn&apos;t possible to import some of the selected project(s).</source>
        <translation>
            <numerusform>无法导入部分所选项目。</numerusform>
        </translation>
    </message>
    <message>
        <source>Do you want to import the other projects?</source>
        <translation>是否导入其他项目？</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>The project has changed since it was last imported.</source>
        <translation>该项目自上次导入以来已更改。</translation>
    </message>
    <message>
        <source>Some of the projects have changed since they were last imported.</source>
        <translation>部分项目自上次导入以来已更改。</translation>
    </message>
    <message>
        <source>Updating projects cannot be undone and the undo history will be cleared.</source>
        <translation>更新项目无法撤消，撤消历史记录将被清除。</translation>
    </message>
</context>
<context>
    <name>Interactions</name>
    <message>
        <source>Unknown</source>
        <comment>Interaction value type</comment>
        <translation>未知</translation>
    </message>
    <message>
        <source>Any</source>
        <comment>Interaction value type</comment>
        <translation>任意</translation>
    </message>
    <message>
        <source>On/Off</source>
        <comment>Interaction value type</comment>
        <translation>开/关</translation>
    </message>
    <message>
        <source>Number</source>
        <comment>Interaction value type</comment>
        <translation>数字</translation>
    </message>
    <message>
        <source>Level</source>
        <comment>Interaction value type</comment>
        <translation>级别</translation>
    </message>
    <message>
        <source>Tag</source>
        <comment>Interaction value type</comment>
        <translation>标签</translation>
    </message>
    <message>
        <source>Scene</source>
        <comment>Interaction value type</comment>
        <translation>场景</translation>
    </message>
    <message>
        <source>Flip the output</source>
        <translation>翻转输出</translation>
    </message>
    <message>
        <source>Edit the Flip properties</source>
        <translation>编辑翻转属性</translation>
    </message>
    <message>
        <source>Toggle between two values</source>
        <translation>在两个值之间切换</translation>
    </message>
    <message>
        <source>Edit the Toggle properties</source>
        <translation>编辑切换属性</translation>
    </message>
    <message>
        <source>Raise or lower the current level</source>
        <translation>升高或降低当前级别</translation>
    </message>
    <message>
        <source>Edit the Raise/Lower properties</source>
        <translation>编辑升高/降低属性</translation>
    </message>
    <message>
        <source>Test if the level has crossed a threshold</source>
        <translation>测试级别是否越过阈值</translation>
    </message>
    <message>
        <source>Edit the Threshold properties</source>
        <translation>编辑阈值属性</translation>
    </message>
    <message>
        <source>Advance to the next scene</source>
        <translation>前进到下一个场景</translation>
    </message>
    <message>
        <source>Edit the Advance properties</source>
        <translation>编辑前进属性</translation>
    </message>
    <message>
        <source>Test if the scene is a match</source>
        <translation>测试场景是否匹配</translation>
    </message>
    <message>
        <source>Edit the Scene match properties</source>
        <translation>编辑场景匹配属性</translation>
    </message>
    <message>
        <source>Associate numbers with project scenes</source>
        <translation>将数字与项目场景关联</translation>
    </message>
    <message>
        <source>Edit scene mapping</source>
        <translation>编辑场景映射</translation>
    </message>
    <message>
        <source>Assign a number to a scene</source>
        <translation>为场景指定一个数字</translation>
    </message>
    <message>
        <source>Edit the Number properties</source>
        <translation>编辑数字属性</translation>
    </message>
    <message>
        <source>Toggle between two scenes</source>
        <translation>在两个场景之间切换</translation>
    </message>
    <message>
        <source>Advance to the next tag</source>
        <translation>前进到下一个标签</translation>
    </message>
    <message>
        <source>Test if the tag is a match</source>
        <translation>测试标签是否匹配</translation>
    </message>
    <message>
        <source>Edit the Matches properties</source>
        <translation>编辑匹配属性</translation>
    </message>
    <message>
        <source>Get a level for a tag</source>
        <translation>获取标签的级别</translation>
    </message>
    <message>
        <source>Edit the Level properties</source>
        <translation>编辑级别属性</translation>
    </message>
    <message>
        <source>Associate numbers with project tags</source>
        <translation>将数字与项目标签关联</translation>
    </message>
    <message>
        <source>Edit tag mapping</source>
        <translation>编辑标签映射</translation>
    </message>
    <message>
        <source>Toggle between two tags</source>
        <translation>在两个标签之间切换</translation>
    </message>
</context>
<context>
    <name>InterfacePage</name>
    <message>
        <source>Page %1</source>
        <translation>第 %1 页</translation>
    </message>
</context>
<context>
    <name>IssueTracker</name>
    <message>
        <source>Schedule</source>
        <translation>日程</translation>
    </message>
    <message>
        <source>Source media not found</source>
        <translation>找不到源媒体</translation>
    </message>
    <message>
        <source>Not assigned to a panorama</source>
        <translation>未分配到全景</translation>
    </message>
    <message>
        <source>A scheduled event has no playlist set.</source>
        <translation>某个计划事件未设置播放列表。</translation>
    </message>
    <message>
        <source>A scheduled event has invalid recurrence settings.</source>
        <translation>某个计划事件的重复设置无效。</translation>
    </message>
    <message>
        <source>A scheduled event has no duration.</source>
        <translation>某个计划事件没有时长。</translation>
    </message>
    <message>
        <source>A scheduled event starts or ends at a sun time, but no calendar locale is set. Set one with Set Calendar Locale...</source>
        <translation>一个已计划事件在太阳时刻开始或结束，但未设置日历区域。请使用“设置日历区域...”进行设置。</translation>
    </message>
</context>
<context>
    <name>IssuesWidgetBase</name>
    <message>
        <source>There are issues that may need resolving to ensure correct behaviour.</source>
        <translation>存在一些可能需要解决的问题，以确保运行正常。</translation>
    </message>
    <message>
        <source>Double-click on an issue to navigate to the affected object.</source>
        <translation>双击某个问题可跳转到受影响的对象。</translation>
    </message>
</context>
<context>
    <name>Kiv</name>
    <message>
        <source>The project %1 cannot be opened here.</source>
        <translation>无法在此处打开项目 %1。</translation>
    </message>
    <message>
        <source>The project %1 cannot be opened: there is no project store.</source>
        <translation>无法打开项目 %1：没有项目存储。</translation>
    </message>
</context>
<context>
    <name>KivPreferences</name>
    <message>
        <source>Start new programming when all data has been sent to the controllers</source>
        <translation>所有数据发送到控制器后开始新的节目</translation>
    </message>
</context>
<context>
    <name>KivPreferencesWidget</name>
    <message>
        <source>Preferences</source>
        <translation>首选项</translation>
    </message>
    <message>
        <source>Single click</source>
        <translation>单击</translation>
    </message>
    <message>
        <source>Double click</source>
        <translation>双击</translation>
    </message>
    <message>
        <source>h a</source>
        <comment>format: 4 am</comment>
        <translation>H&apos;时&apos;</translation>
    </message>
    <message>
        <source>Restore defaults</source>
        <translation>恢复默认设置</translation>
    </message>
    <message>
        <source>Restore accessible preferences to default settings?</source>
        <translation>将可访问的首选项恢复为默认设置？</translation>
    </message>
    <message>
        <source>This action can not be undone.</source>
        <translation>此操作无法撤消。</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>表单</translation>
    </message>
    <message>
        <source>General</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Number of backups to keep</source>
        <translation>保留的备份数</translation>
    </message>
    <message>
        <source>Web server address</source>
        <translation>Web 服务器地址</translation>
    </message>
    <message>
        <source>Web server port</source>
        <translation>Web 服务器端口</translation>
    </message>
    <message>
        <source>Number of controllers
to sync simultaneously</source>
        <translation>同时同步的
控制器数量</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>日程</translation>
    </message>
    <message>
        <source>Week view start time</source>
        <translation>周视图开始时间</translation>
    </message>
    <message>
        <source>Schedule creation method</source>
        <translation>日程创建方式</translation>
    </message>
    <message>
        <source>Controller Sync</source>
        <translation>控制器同步</translation>
    </message>
    <message>
        <source>Start new programming at specified time</source>
        <translation>在指定时间开始新的节目</translation>
    </message>
    <message>
        <source>Time to start new programming</source>
        <translation>新节目开始时间</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a web server address.</source>
        <translation>&quot;%1&quot; 不是 Web 服务器地址。</translation>
    </message>
    <message>
        <source>Enter an IP address such as 192.168.1.10 or a host name, or leave the field empty to use every network interface.</source>
        <translation>请输入 IP 地址（如 192.168.1.10）或主机名，或将此字段留空以使用所有网络接口。</translation>
    </message>
</context>
<context>
    <name>KivWindow</name>
    <message>
        <source>%1 wait to open: they open once the dialog, menu or drag in use has ended, one after the other.</source>
        <translation>%1 正在等待打开：当前的对话框、菜单或拖放结束后将依次打开。</translation>
    </message>
    <message>
        <source>%1 waits to open: it opens once the dialog, menu or drag in use has ended.</source>
        <translation>%1 正在等待打开：当前的对话框、菜单或拖放结束后即会打开。</translation>
    </message>
    <message>
        <source>The location could not be saved automatically: %1. The changes since the last automatic save are not yet on the disk and would be lost if the program ended; save the location to keep them.</source>
        <translation>无法自动保存该位置：%1。上次自动保存以来的更改尚未写入磁盘，如果程序退出将会丢失；请保存该位置以保留这些更改。</translation>
    </message>
</context>
<context>
    <name>LocationWidget</name>
    <message>
        <source>Project Properties</source>
        <translation>项目属性</translation>
    </message>
    <message>
        <source>City</source>
        <translation>城市</translation>
    </message>
    <message>
        <source>Latitude</source>
        <translation>纬度</translation>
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
        <translation>经度</translation>
    </message>
    <message>
        <source>E</source>
        <comment>East</comment>
        <translation>东</translation>
    </message>
    <message>
        <source>W</source>
        <comment>West</comment>
        <translation>西</translation>
    </message>
    <message>
        <source>GMT offset</source>
        <translation>GMT 偏移</translation>
    </message>
    <message>
        <source>DST enabled</source>
        <translation>启用夏令时</translation>
    </message>
    <message>
        <source>DST on rule</source>
        <translation>夏令时开始规则</translation>
    </message>
    <message>
        <source>DST off rule</source>
        <translation>夏令时结束规则</translation>
    </message>
</context>
<context>
    <name>LoginUsersDialog</name>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Login as selected user</source>
        <translation>以所选用户身份登录</translation>
    </message>
    <message>
        <source>Login...</source>
        <translation>登录...</translation>
    </message>
    <message>
        <source>Cancel and close location</source>
        <translation>取消并关闭场所</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>MediaInput</name>
    <message>
        <source>its frames are %1 × %2 pixels, larger than any output can show (at most %3 pixels on a side and %4 million pixels in all)</source>
        <translation>其画面为 %1 × %2 像素，超出任何输出所能显示的大小（每边最多 %3 像素，总计最多 %4 百万像素）</translation>
    </message>
</context>
<context>
    <name>MediaLibraryWidget</name>
    <message>
        <source>Form</source>
        <translation>表单</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>新建文件夹</translation>
    </message>
    <message>
        <source>Import...</source>
        <translation>导入...</translation>
    </message>
    <message>
        <source>New...</source>
        <translation>新建...</translation>
    </message>
    <message>
        <source> Search in %1</source>
        <translation> 在 %1 中搜索</translation>
    </message>
    <message>
        <source>Rename...</source>
        <translation>重命名...</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>粘贴</translation>
    </message>
    <message>
        <source>Replace...</source>
        <translation>替换...</translation>
    </message>
    <message>
        <source>Edit...</source>
        <translation>编辑...</translation>
    </message>
    <message>
        <source>Reveal in File Manager</source>
        <translation>在文件管理器中显示</translation>
    </message>
</context>
<context>
    <name>MediaWidgets::ControlsWidget</name>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Jump forwards</source>
        <translation>向前跳转</translation>
    </message>
    <message>
        <source>Jump backwards</source>
        <translation>向后跳转</translation>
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
        <translation>无法预览媒体</translation>
    </message>
</context>
<context>
    <name>Net::Mailgun</name>
    <message>
        <source>The e-mail service is not configured with a secure address.</source>
        <translation>电子邮件服务未配置安全地址。</translation>
    </message>
    <message>
        <source>The e-mail service answered with a redirect, which is not followed.</source>
        <translation>电子邮件服务以重定向作答，不会跟随该重定向。</translation>
    </message>
</context>
<context>
    <name>NewPanoramaWidget</name>
    <message>
        <source>Set video dimensions</source>
        <translation>设置视频尺寸</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>宽度</translation>
    </message>
    <message>
        <source>Pixels</source>
        <translation>像素</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高度</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
</context>
<context>
    <name>NewPasswordWidget</name>
    <message>
        <source>Enter new password</source>
        <translation>输入新密码</translation>
    </message>
    <message>
        <source>Re-enter new password</source>
        <translation>再次输入新密码</translation>
    </message>
    <message>
        <source>Passwords do not match</source>
        <translation>两次输入的密码不一致</translation>
    </message>
</context>
<context>
    <name>NodeLoginWidget</name>
    <message>
        <source>Login required</source>
        <translation>需要登录</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Security is enabled on %1 %2</source>
        <translation>%1 %2 已启用安全保护</translation>
    </message>
    <message>
        <source>Incorrect user name or password entered</source>
        <translation>输入的用户名或密码不正确</translation>
    </message>
    <message>
        <source>Incorrect password entered</source>
        <translation>输入的密码不正确</translation>
    </message>
    <message>
        <source>The controller did not answer the login. Please try again.</source>
        <translation>控制器未响应登录。请重试。</translation>
    </message>
</context>
<context>
    <name>ObjectManagementWidget</name>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>复制</translation>
    </message>
</context>
<context>
    <name>OrvelloApp</name>
    <message>
        <source>Image Files (*.png *.jpg *.jpeg *.bmp)</source>
        <translation>图像文件 (*.png *.jpg *.jpeg *.bmp)</translation>
    </message>
    <message>
        <source>Select an image</source>
        <translation>选择图像</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>An instance of this program is already running.
Please close it and try again.</source>
        <translation>此程序已有一个实例正在运行。
请将其关闭后重试。</translation>
    </message>
    <message>
        <source>Enable developer mode</source>
        <translation>启用开发者模式</translation>
    </message>
    <message>
        <source>Location file to open</source>
        <translation>要打开的场所文件</translation>
    </message>
    <message>
        <source>Create a new location</source>
        <translation>创建新场所</translation>
    </message>
    <message>
        <source>Browse for an existing location</source>
        <translation>浏览现有场所</translation>
    </message>
    <message>
        <source>Project modified</source>
        <translation>项目已修改</translation>
    </message>
    <message>
        <source>The project, %1, has changed since it was last imported.</source>
        <translation>项目 %1 自上次导入以来已更改。</translation>
    </message>
    <message>
        <source>Some of the projects have changed since they were last imported.</source>
        <translation>部分项目自上次导入以来已更改。</translation>
    </message>
    <message>
        <source>Updating projects cannot be undone and the undo history will be cleared.</source>
        <translation>更新项目无法撤消，撤消历史记录将被清除。</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>同步</translation>
    </message>
    <message>
        <source>New Location...</source>
        <translation>新建场所...</translation>
    </message>
    <message>
        <source>Open Location...</source>
        <translation>打开场所...</translation>
    </message>
    <message>
        <source>Save Location</source>
        <translation>保存场所</translation>
    </message>
    <message>
        <source>Save Location As New...</source>
        <translation>将场所另存为新场所...</translation>
    </message>
    <message>
        <source>Close Location</source>
        <translation>关闭场所</translation>
    </message>
    <message>
        <source>Choose a location to open</source>
        <translation>选择要打开的场所</translation>
    </message>
    <message>
        <source> locations</source>
        <translation> 场所</translation>
    </message>
    <message>
        <source>New location</source>
        <translation>新场所</translation>
    </message>
    <message>
        <source>Open location</source>
        <translation>打开场所</translation>
    </message>
    <message>
        <source>Failed to create the location</source>
        <translation>无法创建场所</translation>
    </message>
    <message>
        <source>Failed to open the location</source>
        <translation>无法打开场所</translation>
    </message>
    <message>
        <source>Cannot open the location</source>
        <translation>不能打开场所</translation>
    </message>
    <message>
        <source>The location %2 was saved in a newer version of %1.</source>
        <translation>场所 %2 是用较新版本的 %1 保存的。</translation>
    </message>
    <message>
        <source>There was an error detected while validating the location.</source>
        <translation>验证场所时检测到错误。</translation>
    </message>
    <message>
        <source>An error occurred while opening the location.</source>
        <translation>打开场所时出错。</translation>
    </message>
    <message>
        <source>Closing previous location...</source>
        <translation>正在关闭上一个场所...</translation>
    </message>
    <message>
        <source>Choose a disk location for this file</source>
        <translation>为此文件选择磁盘位置</translation>
    </message>
    <message>
        <source>Failed to save location</source>
        <translation>无法保存场所</translation>
    </message>
    <message>
        <source>There was an error when saving the location.</source>
        <translation>保存场所时出错。</translation>
    </message>
    <message>
        <source>Location is modified</source>
        <translation>场所已修改</translation>
    </message>
    <message>
        <source>The location is modified. Do you want to save changes?</source>
        <translation>场所已修改。是否保存更改？</translation>
    </message>
    <message>
        <source>Revert location</source>
        <translation>还原场所</translation>
    </message>
    <message>
        <source>The location, %1, is already open. Do you want to lose any changes and revert to the saved version?</source>
        <translation>场所 %1 已经打开。是否放弃所有更改并还原到已保存的版本？</translation>
    </message>
    <message>
        <source>The location %1 was last saved in an old software version (%2).</source>
        <translation>场所 %1 上次是用旧版软件 (%2) 保存的。</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>关于 %1</translation>
    </message>
    <message>
        <source>Syncing to the controllers is not available in this version.</source>
        <translation>此版本不支持与控制器同步。</translation>
    </message>
    <message>
        <source>%1 location (*.%2)</source>
        <translation>%1 场所 (*.%2)</translation>
    </message>
    <message>
        <source>Other locations (*.%1)</source>
        <translation>其他场所 (*.%1)</translation>
    </message>
    <message>
        <source>Clean Panorama</source>
        <translation>清理全景</translation>
    </message>
    <message>
        <source>Remove invalid Panorama Contents</source>
        <translation>删除无效的全景内容</translation>
    </message>
    <message>
        <source>Invalid Panorama content detected. Remove invalid content and open file?</source>
        <translation>检测到无效的全景内容。是否删除无效内容并打开文件？</translation>
    </message>
    <message>
        <source>Contents to remove: %1</source>
        <translation>要删除的内容：%1</translation>
    </message>
    <message>
        <source>%1 is already running; it was asked to bring its window forward.</source>
        <translation>%1 已在运行；已请求其将窗口显示到最前面。</translation>
    </message>
    <message>
        <source>%1 is already running; it was asked to open %2.</source>
        <translation>%1 已在运行；已请求其打开 %2。</translation>
    </message>
    <message>
        <source>The location stays open in the other instance.</source>
        <translation>该位置仍在另一个实例中打开。</translation>
    </message>
    <message>
        <source>%1 is refused: nobody with rights is logged in.</source>
        <translation>%1 被拒绝：没有具有权限的用户登录。</translation>
    </message>
    <message>
        <source>%1 is refused: the %2 access level may not make this change.</source>
        <translation>%1 被拒绝：%2 访问级别不能进行此更改。</translation>
    </message>
</context>
<context>
    <name>OrvelloGui</name>
    <message>
        <source>About %1</source>
        <translation>关于 %1</translation>
    </message>
    <message>
        <source>Unsaved</source>
        <translation>未保存</translation>
    </message>
    <message>
        <source>[Primary Window]</source>
        <translation>[主窗口]</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Set Calendar Locale...</source>
        <translation>设置日历区域...</translation>
    </message>
    <message>
        <source>Send Feedback</source>
        <translation>发送反馈</translation>
    </message>
    <message>
        <source>Security...</source>
        <translation>安全...</translation>
    </message>
    <message>
        <source>The help is not installed with this copy of the program.</source>
        <translation>此程序副本未安装帮助。</translation>
    </message>
    <message>
        <source>Install the program again to get it back.</source>
        <translation>请重新安装程序以恢复帮助。</translation>
    </message>
    <message>
        <source>Recent Locations</source>
        <translation>最近的场所</translation>
    </message>
    <message>
        <source>No Recent Locations</source>
        <translation>没有最近的场所</translation>
    </message>
</context>
<context>
    <name>OrvelloProject</name>
    <message>
        <source>Older Working Copy</source>
        <translation>较旧的工作副本</translation>
    </message>
    <message>
        <source>A working copy of the location &quot;%1&quot; that was set aside when it could not be read holds changes saved automatically at %2, before the location was saved again. The location opens as it was last saved.</source>
        <translation>位置“%1”的一个工作副本因无法读取而被搁置，其中包含在 %2 自动保存的更改，早于该位置的再次保存。该位置将按上次保存的状态打开。</translation>
    </message>
    <message>
        <source>Remove deletes that copy. Cancel keeps it in %1.</source>
        <translation>“删除”会删除该副本。“取消”会将其保留在 %1 中。</translation>
    </message>
    <message>
        <source>Open as Copy saves it as a new location file and opens that; the location itself stays as it is.</source>
        <translation>“作为副本打开”会将其另存为新的位置文件并打开它；该位置本身保持不变。</translation>
    </message>
    <message>
        <source>Open as Copy...</source>
        <translation>作为副本打开...</translation>
    </message>
    <message>
        <source>Save the Older Copy as</source>
        <translation>将较旧的副本另存为</translation>
    </message>
    <message>
        <source> (older copy)</source>
        <translation>（较旧的副本）</translation>
    </message>
    <message>
        <source>Locations (*.%1)</source>
        <translation>位置 (*.%1)</translation>
    </message>
    <message>
        <source>The copy cannot be saved over the location &quot;%1&quot; it comes from.</source>
        <translation>不能将副本保存覆盖其来源位置“%1”。</translation>
    </message>
    <message>
        <source>The older working copy in %1 could not be saved as %2. It is kept where it is.</source>
        <translation>无法将 %1 中较旧的工作副本保存为 %2。它将保留在原处。</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Saving archive...</source>
        <translation>正在保存归档...</translation>
    </message>
    <message>
        <source>Saving location</source>
        <translation>正在保存场所</translation>
    </message>
    <message>
        <source>Failed to remove old cached data</source>
        <translation>无法删除旧的缓存数据</translation>
    </message>
    <message>
        <source>Location is locked</source>
        <translation>场所已锁定</translation>
    </message>
    <message>
        <source>This location is open in another instance of %1. Do you want to break the lock?</source>
        <translation>此场所已在另一个 %1 实例中打开。是否解除锁定？</translation>
    </message>
    <message>
        <source>Only break the lock if you are sure that the location is not in use. Otherwise, this could lead to corruption of the location if another application is editing it.</source>
        <translation>仅当确定该场所未被使用时才解除锁定。否则，如果另一个应用程序正在编辑该场所，可能会导致其损坏。</translation>
    </message>
    <message>
        <source>Break Lock</source>
        <translation>解除锁定</translation>
    </message>
    <message>
        <source>Recover Changes</source>
        <translation>恢复更改</translation>
    </message>
    <message>
        <source>The location &quot;%1&quot; was not closed normally and has changes made after it was last saved. Do you want to recover them?</source>
        <translation>场所 &quot;%1&quot; 未正常关闭，其中有上次保存后所做的更改。是否恢复这些更改？</translation>
    </message>
    <message>
        <source>Last saved: %1
Changes saved automatically: %2</source>
        <translation>上次保存：%1
自动保存的更改：%2</translation>
    </message>
    <message>
        <source>Recover opens the location with these changes; save it to keep them. Discard opens the location as it was last saved, and the changes are lost.</source>
        <translation>“恢复”会打开包含这些更改的场所，请保存以保留它们。“放弃”会按上次保存时的状态打开场所，这些更改将丢失。</translation>
    </message>
    <message>
        <source>Recover</source>
        <translation>恢复</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>放弃</translation>
    </message>
    <message>
        <source>Unrecognised file format</source>
        <translation>无法识别的文件格式</translation>
    </message>
    <message>
        <source>The location &quot;%1&quot; was not closed normally, but the changes saved automatically can&apos;t be recovered: its working copy is no longer as the automatic save left it.</source>
        <translation>场所“%1”未正常关闭，但自动保存的更改无法恢复：其工作副本已不再是自动保存时的状态。</translation>
    </message>
    <message>
        <source>Changes saved automatically: %1</source>
        <translation>自动保存的更改：%1</translation>
    </message>
    <message>
        <source>The location opens as it was last saved.</source>
        <translation>场所将按上次保存时的状态打开。</translation>
    </message>
    <message>
        <source>Open location</source>
        <translation>打开场所</translation>
    </message>
    <message>
        <source>The working copy of the location &quot;%1&quot; can&apos;t be read now: %2. Any changes saved in it automatically are not lost.</source>
        <translation>场所“%1”的工作副本现在无法读取：%2。自动保存的更改不会丢失。</translation>
    </message>
    <message>
        <source>Open as Saved opens the location as it was last saved and keeps the working copy whole in %1; once it can be read again, a later open of the location offers its changes. Cancel leaves everything as it is, in %2, for the next open.</source>
        <translation>“按保存的状态打开”会按上次保存的状态打开场所，并将工作副本完整保留在 %1 中；一旦可以再次读取，之后打开该场所时会提供其中的更改。“取消”会让一切保持原样（位于 %2），留待下次打开。</translation>
    </message>
    <message>
        <source>Open as Saved</source>
        <translation>按保存的状态打开</translation>
    </message>
</context>
<context>
    <name>OverrideButtonPropertiesWidget</name>
    <message>
        <source>Form</source>
        <translation>表单</translation>
    </message>
    <message>
        <source>Background image</source>
        <translation>背景图像</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>浏览...</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message>
        <source>Issues</source>
        <translation>问题</translation>
    </message>
    <message>
        <source>Background colour</source>
        <translation>背景颜色</translation>
    </message>
    <message>
        <source>Text colour</source>
        <translation>文本颜色</translation>
    </message>
    <message>
        <source>Browse for background</source>
        <translation>浏览背景</translation>
    </message>
    <message>
        <source>Clear background</source>
        <translation>清除背景</translation>
    </message>
    <message>
        <source>Show on disk</source>
        <translation>在磁盘上显示</translation>
    </message>
    <message>
        <source>Image is not found</source>
        <translation>找不到图像</translation>
    </message>
    <message>
        <source>No background set</source>
        <translation>未设置背景</translation>
    </message>
    <message>
        <source>Set Playlist Background Colour</source>
        <translation>设置播放列表背景颜色</translation>
    </message>
    <message>
        <source>Set Playlist Text Colour</source>
        <translation>设置播放列表文本颜色</translation>
    </message>
</context>
<context>
    <name>OverridePropertiesWidget</name>
    <message>
        <source>Form</source>
        <translation>表单</translation>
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
        <translation>网格间距</translation>
    </message>
    <message>
        <source>Font size</source>
        <translation>字体大小</translation>
    </message>
    <message>
        <source>Footer font size</source>
        <translation>页脚字体大小</translation>
    </message>
    <message>
        <source>Show master status</source>
        <translation>显示主状态</translation>
    </message>
    <message>
        <source>Background image</source>
        <translation>背景图像</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>浏览...</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message>
        <source>Issues</source>
        <translation>问题</translation>
    </message>
    <message>
        <source>Background colour</source>
        <translation>背景颜色</translation>
    </message>
    <message>
        <source>Background text colour</source>
        <translation>背景文本颜色</translation>
    </message>
    <message>
        <source>Playlist sort method</source>
        <translation>播放列表排序方式</translation>
    </message>
    <message>
        <source>Alphabetical</source>
        <translation>按字母顺序</translation>
    </message>
    <message>
        <source>User</source>
        <translation>用户</translation>
    </message>
    <message>
        <source>Browse for background</source>
        <translation>浏览背景</translation>
    </message>
    <message>
        <source>Clear background</source>
        <translation>清除背景</translation>
    </message>
    <message>
        <source>Show on disk</source>
        <translation>在磁盘上显示</translation>
    </message>
    <message>
        <source>Image is not found</source>
        <translation>找不到图像</translation>
    </message>
    <message>
        <source>No background set</source>
        <translation>未设置背景</translation>
    </message>
</context>
<context>
    <name>OverrideViewWidget</name>
    <message>
        <source>Override</source>
        <translation>覆盖控制</translation>
    </message>
    <message>
        <source>Override Edit...</source>
        <translation>编辑覆盖控制...</translation>
    </message>
    <message>
        <source>Edit...</source>
        <translation>编辑...</translation>
    </message>
    <message>
        <source>Edit the properties of the override page</source>
        <translation>编辑覆盖控制页面的属性</translation>
    </message>
    <message>
        <source>Lock Button Positions</source>
        <translation>锁定按钮位置</translation>
    </message>
    <message>
        <source>Move playlists with the mouse</source>
        <translation>用鼠标移动播放列表</translation>
    </message>
    <message>
        <source>Override Properties</source>
        <translation>覆盖控制属性</translation>
    </message>
    <message>
        <source>Playlist Properties</source>
        <translation>播放列表属性</translation>
    </message>
</context>
<context>
    <name>PanoramaActions</name>
    <message>
        <source>Snap To Content</source>
        <translation>吸附到内容</translation>
    </message>
    <message>
        <source>Indicate Locked Items</source>
        <translation>标示已锁定项目</translation>
    </message>
    <message>
        <source>Snap To Grid</source>
        <translation>吸附到网格</translation>
    </message>
    <message>
        <source>Crop Size to Contents</source>
        <translation>将尺寸裁剪为内容</translation>
    </message>
    <message>
        <source>Remove from Panorama</source>
        <translation>从全景中移除</translation>
    </message>
    <message>
        <source>Send to Front</source>
        <translation>移到最前</translation>
    </message>
    <message>
        <source>Send to Back</source>
        <translation>移到最后</translation>
    </message>
</context>
<context>
    <name>PanoramaItemPropertiesWidget</name>
    <message>
        <source>Form</source>
        <translation>表单</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Pixels</source>
        <translation>像素</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>宽度</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高度</translation>
    </message>
    <message>
        <source>Locked</source>
        <translation>已锁定</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Reset to Default</source>
        <translation>重置为默认值</translation>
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
        <translation>无法预览媒体</translation>
    </message>
</context>
<context>
    <name>PanoramaPreviewControls</name>
    <message>
        <source>Preview mode</source>
        <translation>预览模式</translation>
    </message>
    <message>
        <source>Items Only</source>
        <translation>仅项目</translation>
    </message>
    <message>
        <source>Preview clipped to panorama items</source>
        <translation>预览裁剪到全景项目</translation>
    </message>
    <message>
        <source>Dual</source>
        <translation>双重</translation>
    </message>
    <message>
        <source>Preview on canvas, showing items</source>
        <translation>在画布上预览，显示项目</translation>
    </message>
    <message>
        <source>Panorama Only</source>
        <translation>仅全景</translation>
    </message>
    <message>
        <source>Preview on entire canvas with items hidden</source>
        <translation>在整个画布上预览，隐藏项目</translation>
    </message>
    <message>
        <source>Unable to preview media</source>
        <translation>无法预览媒体</translation>
    </message>
</context>
<context>
    <name>PanoramaPropertiesWidget</name>
    <message>
        <source>Form</source>
        <translation>表单</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Set video dimensions</source>
        <translation>设置视频尺寸</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>宽度</translation>
    </message>
    <message>
        <source>Pixels</source>
        <translation>像素</translation>
    </message>
    <message>
        <source>Crop size to contents</source>
        <translation>将尺寸裁剪为内容</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高度</translation>
    </message>
    <message>
        <source>Crop to background image</source>
        <translation>裁剪为背景图像</translation>
    </message>
    <message>
        <source>Background image</source>
        <translation>背景图像</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>浏览</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message>
        <source>Issues</source>
        <translation>问题</translation>
    </message>
    <message>
        <source>Background mode</source>
        <translation>背景模式</translation>
    </message>
    <message>
        <source>Background colour</source>
        <translation>背景颜色</translation>
    </message>
    <message>
        <source>Grid colour</source>
        <translation>网格颜色</translation>
    </message>
    <message>
        <source>Grid spacing</source>
        <translation>网格间距</translation>
    </message>
    <message>
        <source>Grid subdivisions</source>
        <translation>网格细分</translation>
    </message>
    <message>
        <source>Show grid</source>
        <translation>显示网格</translation>
    </message>
    <message>
        <source>Snap to grid</source>
        <translation>吸附到网格</translation>
    </message>
    <message>
        <source>Browse for background</source>
        <translation>浏览背景</translation>
    </message>
    <message>
        <source>Clear background</source>
        <translation>清除背景</translation>
    </message>
    <message>
        <source>Show on disk</source>
        <translation>在磁盘上显示</translation>
    </message>
    <message>
        <source>Image is not found</source>
        <translation>找不到图像</translation>
    </message>
    <message>
        <source>Actual Size</source>
        <translation>实际大小</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>适应</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>填充</translation>
    </message>
    <message>
        <source>Stretch</source>
        <translation>拉伸</translation>
    </message>
    <message>
        <source>Crop Size To Image</source>
        <translation>将尺寸裁剪为图像</translation>
    </message>
    <message>
        <source>No background set</source>
        <translation>未设置背景</translation>
    </message>
</context>
<context>
    <name>PanoramaViewWidget</name>
    <message>
        <source>Delete Panorama</source>
        <translation>删除全景</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Panorama - Read Only</source>
        <translation>全景 - 只读</translation>
    </message>
    <message>
        <source>Panorama</source>
        <translation>全景</translation>
    </message>
    <message>
        <source>No item selected</source>
        <translation>未选择项目</translation>
    </message>
    <message>
        <source>New Panorama</source>
        <translation>新建全景</translation>
    </message>
    <message>
        <source>Properties...</source>
        <translation>属性...</translation>
    </message>
    <message>
        <source>Edit the properties of the current panorama</source>
        <translation>编辑当前全景的属性</translation>
    </message>
    <message>
        <source>New...</source>
        <translation>新建...</translation>
    </message>
    <message>
        <source>Manage Panoramas...</source>
        <translation>管理全景...</translation>
    </message>
    <message>
        <source>Manage...</source>
        <translation>管理...</translation>
    </message>
    <message>
        <source>Panorama Properties...</source>
        <translation>全景属性...</translation>
    </message>
    <message>
        <source>Project Contents</source>
        <translation>项目内容</translation>
    </message>
    <message>
        <source>Item Properties</source>
        <translation>项目属性</translation>
    </message>
    <message>
        <source>Preview Media</source>
        <translation>预览媒体</translation>
    </message>
    <message>
        <source>Media Library</source>
        <translation>媒体库</translation>
    </message>
</context>
<context>
    <name>PasswordDialog</name>
    <message>
        <source>&amp;Ok</source>
        <translation>确定(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation>更改密码</translation>
    </message>
    <message>
        <source>Enter New Password</source>
        <translation>输入新密码</translation>
    </message>
    <message>
        <source>Enter Password</source>
        <translation>输入密码</translation>
    </message>
</context>
<context>
    <name>PlayActionTypeModel</name>
    <message>
        <source>Play media</source>
        <translation>播放媒体</translation>
    </message>
    <message>
        <source>Delay</source>
        <translation>延迟</translation>
    </message>
    <message>
        <source>Fire trigger</source>
        <translation>触发触发器</translation>
    </message>
    <message>
        <source>Master intensity</source>
        <translation>主亮度</translation>
    </message>
    <message>
        <source>Start timeline</source>
        <translation>启动时间线</translation>
    </message>
    <message>
        <source>Release timeline</source>
        <translation>释放时间线</translation>
    </message>
    <message>
        <source>Toggle timeline</source>
        <translation>切换时间线</translation>
    </message>
</context>
<context>
    <name>PlaybackGroup</name>
    <message>
        <source>Group %1</source>
        <translation>组 %1</translation>
    </message>
</context>
<context>
    <name>PlaylistEditorWidget</name>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>Main</source>
        <translation>主体</translation>
    </message>
    <message>
        <source>End</source>
        <translation>结束</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>动作</translation>
    </message>
    <message>
        <source>Media</source>
        <translation>媒体</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Panorama</source>
        <translation>全景</translation>
    </message>
    <message>
        <source>Playlist properties</source>
        <translation>播放列表属性</translation>
    </message>
    <message>
        <source>Loop main playlist</source>
        <translation>循环主播放列表</translation>
    </message>
    <message>
        <source>Playlist Editor</source>
        <translation>播放列表编辑器</translation>
    </message>
    <message>
        <source>Drag actions or media above to create a playlist</source>
        <translation>将动作或媒体拖到上方以创建播放列表</translation>
    </message>
    <message>
        <source>Set loop behaviour</source>
        <translation>设置循环方式</translation>
    </message>
</context>
<context>
    <name>PlaylistItemEditorWidget</name>
    <message>
        <source>Duplicate Action (%1 Drag)</source>
        <translation>复制动作 （%1 拖动）</translation>
    </message>
    <message>
        <source>Delete Action</source>
        <translation>删除动作</translation>
    </message>
</context>
<context>
    <name>PlaylistOverrideItem</name>
    <message>
        <source>Next Page</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>Previous Page</source>
        <translation>上一页</translation>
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
        <translation>表单</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>播放列表</translation>
    </message>
    <message>
        <source>New...</source>
        <translation>新建...</translation>
    </message>
    <message>
        <source>Duplicate and edit...</source>
        <translation>复制并编辑...</translation>
    </message>
    <message>
        <source>Edit...</source>
        <translation>编辑...</translation>
    </message>
    <message>
        <source>- Start - </source>
        <translation>- 开始 - </translation>
    </message>
    <message>
        <source>- Main -</source>
        <translation>- 主体 -</translation>
    </message>
    <message>
        <source>- End -</source>
        <translation>- 结束 -</translation>
    </message>
</context>
<context>
    <name>PlaylistPropertiesWidget</name>
    <message>
        <source>Below normal</source>
        <translation>低于正常</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>Above normal</source>
        <translation>高于正常</translation>
    </message>
    <message>
        <source>Set playlist priority</source>
        <translation>设置播放列表优先级</translation>
    </message>
    <message>
        <source>Set playlist colour</source>
        <translation>设置播放列表颜色</translation>
    </message>
    <message>
        <source>Set playlist fade</source>
        <translation>设置播放列表淡变</translation>
    </message>
    <message>
        <source>Set playlist override visibility</source>
        <translation>设置播放列表在覆盖控制中的可见性</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>表单</translation>
    </message>
    <message>
        <source>Priority</source>
        <translation>优先级</translation>
    </message>
    <message>
        <source>Tag</source>
        <translation>标记</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>蓝色</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>绿色</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>黄色</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>红色</translation>
    </message>
    <message>
        <source>Fade</source>
        <translation>淡变</translation>
    </message>
    <message>
        <source>Hidden from override</source>
        <translation>在覆盖控制中隐藏</translation>
    </message>
    <message>
        <source>Allow start actions</source>
        <translation>允许开始动作</translation>
    </message>
    <message>
        <source>Allow end actions</source>
        <translation>允许结束动作</translation>
    </message>
</context>
<context>
    <name>PlaylistView</name>
    <message>
        <source>New playlist</source>
        <translation>新建播放列表</translation>
    </message>
    <message>
        <source>Edit playlist...</source>
        <translation>编辑播放列表...</translation>
    </message>
    <message>
        <source>Duplicate playlist</source>
        <translation>复制播放列表</translation>
    </message>
    <message>
        <source>Remove playlist</source>
        <translation>删除播放列表</translation>
    </message>
    <message numerus="yes">
        <source>This playlist is played by %n scheduled event(s).</source>
        <translation>
            <numerusform>此播放列表由 %n 个计划事件播放。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Removing the playlist also removes its %n scheduled event(s).</source>
        <translation>
            <numerusform>删除该播放列表也会删除其 %n 个计划事件。</numerusform>
        </translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>PlaylistViewWidget</name>
    <message>
        <source>Playlists</source>
        <translation>播放列表</translation>
    </message>
    <message>
        <source>New unscheduled playlist...</source>
        <translation>新建未计划的播放列表...</translation>
    </message>
</context>
<context>
    <name>ProgressOverlayWidget</name>
    <message>
        <source>Please wait...</source>
        <translation>请稍候...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>ProjectContentsWidget</name>
    <message>
        <source>Add to Panorama</source>
        <translation>添加到全景</translation>
    </message>
    <message>
        <source>Expand All</source>
        <translation>全部展开</translation>
    </message>
    <message>
        <source>Expand Groups</source>
        <translation>展开组</translation>
    </message>
    <message>
        <source>Collapse All</source>
        <translation>全部折叠</translation>
    </message>
    <message>
        <source>Hide Unused Rows</source>
        <translation>隐藏未使用的行</translation>
    </message>
    <message>
        <source>Pixel Matrices</source>
        <translation>像素矩阵</translation>
    </message>
    <message>
        <source>Controllers</source>
        <translation>控制器</translation>
    </message>
    <message>
        <source>The output is %1 x %2 pixels, too large to place on a panorama.</source>
        <translation>此输出为 %1 x %2 像素，太大，无法放置到全景中。</translation>
    </message>
</context>
<context>
    <name>ProjectManagementWidget</name>
    <message>
        <source>Project</source>
        <translation>项目</translation>
    </message>
</context>
<context>
    <name>ProjectsViewWidget</name>
    <message>
        <source>IP/Hostname(:Port)</source>
        <translation>IP/主机名（：端口）</translation>
    </message>
    <message>
        <source>Load %1...</source>
        <translation>加载 %1...</translation>
    </message>
    <message>
        <source>Delete Project</source>
        <translation>删除项目</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Web Interface</source>
        <translation>Web 界面</translation>
    </message>
    <message>
        <source>Manage Projects...</source>
        <translation>管理项目...</translation>
    </message>
    <message>
        <source>Manage...</source>
        <translation>管理...</translation>
    </message>
    <message>
        <source>Find and edit the %1 projects</source>
        <translation>查找并编辑 %1 项目</translation>
    </message>
    <message>
        <source>Project - Read Only</source>
        <translation>项目 - 只读</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>项目</translation>
    </message>
    <message>
        <source>Use the Device at %1</source>
        <translation>使用位于 %1 的设备</translation>
    </message>
    <message>
        <source>Use %1</source>
        <translation>使用 %1</translation>
    </message>
</context>
<context>
    <name>QAbstractListModel</name>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>分辨率</translation>
    </message>
    <message>
        <source>Frame rate</source>
        <translation>帧率</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>时长</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>比特率</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>格式</translation>
    </message>
    <message>
        <source>Set Folder Name</source>
        <translation>设置文件夹名称</translation>
    </message>
    <message>
        <source>Source media not found</source>
        <translation>找不到源媒体</translation>
    </message>
    <message>
        <source>Source media not found: %1</source>
        <translation>找不到源媒体：%1</translation>
    </message>
</context>
<context>
    <name>QDialog</name>
    <message>
        <source>Send Feedback</source>
        <translation>发送反馈</translation>
    </message>
    <message>
        <source>Thank you for sending feedback on %1. Please let us know your thoughts on the product.
Please provide an email address so we can contact you about your feedback.
If you don&apos;t want to use this built in form, please send email to %2</source>
        <translation>感谢您对 %1 提供反馈。请告诉我们您对本产品的看法。
请提供电子邮件地址，以便我们就您的反馈与您联系。
如果您不想使用此内置表单，请发送电子邮件至 %2</translation>
    </message>
    <message>
        <source>This copy of %1 was built without the settings for sending feedback, so this form cannot send it.</source>
        <translation>此 %1 副本在构建时未包含发送反馈的设置，因此此表单无法发送反馈。</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>反馈</translation>
    </message>
    <message>
        <source>Message sent ok</source>
        <translation>消息已成功发送</translation>
    </message>
    <message>
        <source>Message send failed</source>
        <translation>消息发送失败</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Edit error</source>
        <translation>编辑错误</translation>
    </message>
    <message>
        <source>An unknown error occurred when editing via:</source>
        <translation>通过以下操作编辑时发生未知错误：</translation>
    </message>
    <message>
        <source>Controllers</source>
        <translation>控制器</translation>
    </message>
    <message>
        <source>Panorama</source>
        <translation>全景</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>日程</translation>
    </message>
    <message>
        <source>Override</source>
        <translation>覆盖控制</translation>
    </message>
    <message>
        <source>Media files (%1)</source>
        <translation>媒体文件 (%1)</translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation>所有文件 (*.*)</translation>
    </message>
    <message>
        <source>Media</source>
        <translation>媒体</translation>
    </message>
    <message>
        <source>Select media to import</source>
        <translation>选择要导入的媒体</translation>
    </message>
    <message>
        <source>Select replacement media file</source>
        <translation>选择替换用的媒体文件</translation>
    </message>
    <message>
        <source>Timeline %1</source>
        <translation>时间线 %1</translation>
    </message>
    <message>
        <source>User</source>
        <translation>用户</translation>
    </message>
    <message>
        <source>Set Panorama Content Instance Locked</source>
        <translation>设置全景内容实例锁定</translation>
    </message>
    <message>
        <source>Set Panorama Name</source>
        <translation>设置全景名称</translation>
    </message>
    <message>
        <source> ddd d MMM</source>
        <comment>format: Mon 1 Feb</comment>
        <translation> M月d日 ddd</translation>
    </message>
    <message>
        <source>ddd d</source>
        <comment>format: Tue 2</comment>
        <translation>d日 ddd</translation>
    </message>
    <message>
        <source>Separate schedule instance</source>
        <translation>分离日程实例</translation>
    </message>
    <message>
        <source>Calendar Locale</source>
        <translation>日历区域</translation>
    </message>
    <message>
        <source>This locale is used to preview astronomical events in the Schedule view.
This does not affect playback; controllers will use the locale specified by their project.</source>
        <translation>此区域用于在日程视图中预览天文事件。
它不影响播放；控制器将使用其项目中指定的区域。</translation>
    </message>
    <message>
        <source>Set Preview Locale</source>
        <translation>设置预览区域</translation>
    </message>
    <message>
        <source>INVALID</source>
        <translation>无效</translation>
    </message>
    <message>
        <source>Database %1 Array %2 Object %3</source>
        <translation>数据库 %1 数组 %2 对象 %3</translation>
    </message>
    <message>
        <source>An internal error occurred when editing via %1</source>
        <translation>通过 %1 编辑时发生内部错误</translation>
    </message>
    <message>
        <source>%1 command</source>
        <translation>%1 命令</translation>
    </message>
    <message>
        <source>Internal error</source>
        <translation>内部错误</translation>
    </message>
    <message>
        <source>Commit failure</source>
        <translation>提交失败</translation>
    </message>
    <message>
        <source>Database already present</source>
        <translation>数据库已存在</translation>
    </message>
    <message>
        <source>Database not present</source>
        <translation>数据库不存在</translation>
    </message>
    <message>
        <source>Database not initialised</source>
        <translation>数据库未初始化</translation>
    </message>
    <message>
        <source>File open error</source>
        <translation>文件打开错误</translation>
    </message>
    <message>
        <source>Unknown array</source>
        <translation>未知数组</translation>
    </message>
    <message>
        <source>File save error</source>
        <translation>文件保存错误</translation>
    </message>
    <message>
        <source>Array not present</source>
        <translation>数组不存在</translation>
    </message>
    <message>
        <source>Array load error</source>
        <translation>数组加载错误</translation>
    </message>
    <message>
        <source>Recover ID failed</source>
        <translation>恢复 ID 失败</translation>
    </message>
    <message>
        <source>Swap error</source>
        <translation>交换错误</translation>
    </message>
    <message>
        <source>Find error</source>
        <translation>查找错误</translation>
    </message>
    <message>
        <source>Edit transaction already started</source>
        <translation>编辑事务已开始</translation>
    </message>
    <message>
        <source>Edit transaction not started</source>
        <translation>编辑事务未开始</translation>
    </message>
    <message>
        <source>Edit transaction calling transponders</source>
        <translation>编辑事务正在调用应答器</translation>
    </message>
    <message>
        <source>ID allocation failed on add</source>
        <translation>添加时 ID 分配失败</translation>
    </message>
    <message>
        <source>Added object already exists</source>
        <translation>添加的对象已存在</translation>
    </message>
    <message>
        <source>Sequence number mismatch on add</source>
        <translation>添加时序列号不匹配</translation>
    </message>
    <message>
        <source>Removed invalid object</source>
        <translation>删除了无效对象</translation>
    </message>
    <message>
        <source>Sequence number mismatch on remove</source>
        <translation>删除时序列号不匹配</translation>
    </message>
    <message>
        <source>Restored object has pending edits</source>
        <translation>恢复的对象有待处理的编辑</translation>
    </message>
    <message>
        <source>Restored object already exists</source>
        <translation>恢复的对象已存在</translation>
    </message>
    <message>
        <source>Restored invalid object</source>
        <translation>恢复了无效对象</translation>
    </message>
    <message>
        <source>ID allocation failed on restore</source>
        <translation>恢复时 ID 分配失败</translation>
    </message>
    <message>
        <source>Replaced object has pending edits</source>
        <translation>替换的对象有待处理的编辑</translation>
    </message>
    <message>
        <source>Replaced invalid object</source>
        <translation>替换了无效对象</translation>
    </message>
    <message>
        <source>Sequence number mismatch on replace</source>
        <translation>替换时序列号不匹配</translation>
    </message>
    <message>
        <source>Directory number already used</source>
        <translation>目录编号已被使用</translation>
    </message>
    <message>
        <source>Directory number not used</source>
        <translation>目录编号未被使用</translation>
    </message>
    <message>
        <source>Archive object not already present</source>
        <translation>归档对象尚不存在</translation>
    </message>
    <message>
        <source>Not recording edits</source>
        <translation>未在记录编辑</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>未知错误</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Error parsing file header</source>
        <translation>解析文件头时出错</translation>
    </message>
    <message>
        <source>Unrecognised file format</source>
        <translation>无法识别的文件格式</translation>
    </message>
    <message>
        <source>File format is too new</source>
        <translation>文件格式太新</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>星期日</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>星期一</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>星期二</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>星期三</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>星期四</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>星期五</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>星期六</translation>
    </message>
    <message>
        <source>Sun</source>
        <translation>周日</translation>
    </message>
    <message>
        <source>Mon</source>
        <translation>周一</translation>
    </message>
    <message>
        <source>Tue</source>
        <translation>周二</translation>
    </message>
    <message>
        <source>Wed</source>
        <translation>周三</translation>
    </message>
    <message>
        <source>Thu</source>
        <translation>周四</translation>
    </message>
    <message>
        <source>Fri</source>
        <translation>周五</translation>
    </message>
    <message>
        <source>Sat</source>
        <translation>周六</translation>
    </message>
    <message>
        <source>January</source>
        <translation>一月</translation>
    </message>
    <message>
        <source>February</source>
        <translation>二月</translation>
    </message>
    <message>
        <source>March</source>
        <translation>三月</translation>
    </message>
    <message>
        <source>April</source>
        <translation>四月</translation>
    </message>
    <message>
        <source>May</source>
        <translation>五月</translation>
    </message>
    <message>
        <source>June</source>
        <translation>六月</translation>
    </message>
    <message>
        <source>July</source>
        <translation>七月</translation>
    </message>
    <message>
        <source>August</source>
        <translation>八月</translation>
    </message>
    <message>
        <source>September</source>
        <translation>九月</translation>
    </message>
    <message>
        <source>October</source>
        <translation>十月</translation>
    </message>
    <message>
        <source>November</source>
        <translation>十一月</translation>
    </message>
    <message>
        <source>December</source>
        <translation>十二月</translation>
    </message>
    <message>
        <source>First</source>
        <translation>第一个</translation>
    </message>
    <message>
        <source>Second</source>
        <translation>第二个</translation>
    </message>
    <message>
        <source>Third</source>
        <translation>第三个</translation>
    </message>
    <message>
        <source>Fourth</source>
        <translation>第四个</translation>
    </message>
    <message>
        <source>Fifth</source>
        <translation>第五个</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>最后一个</translation>
    </message>
    <message>
        <source>Every</source>
        <translation>每个</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>每天</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>每周</translation>
    </message>
    <message>
        <source>Monthly on date</source>
        <translation>每月按日期</translation>
    </message>
    <message>
        <source>Monthly on day of week</source>
        <translation>每月按星期</translation>
    </message>
    <message>
        <source>Yearly</source>
        <translation>每年</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Hourly</source>
        <translation>每小时</translation>
    </message>
    <message>
        <source>First %1 on or after %2 %3 at %4</source>
        <translation>%2%3日或之后的第一个%1，%4</translation>
    </message>
    <message>
        <source>Last %1 of %2 at %3</source>
        <translation>%2的最后一个%1，%3</translation>
    </message>
    <message>
        <source> Local Standard Time</source>
        <translation> 当地标准时间</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Linear</source>
        <comment>Dimmer curve name</comment>
        <translation>线性</translation>
    </message>
    <message>
        <source>NonDim</source>
        <comment>Dimmer curve name</comment>
        <translation>不调光</translation>
    </message>
    <message>
        <source>5% Preheat</source>
        <comment>Dimmer curve name</comment>
        <translation>5% 预热</translation>
    </message>
    <message>
        <source>10% Preheat</source>
        <comment>Dimmer curve name</comment>
        <translation>10% 预热</translation>
    </message>
    <message>
        <source>Accelerate</source>
        <comment>Dimmer curve name</comment>
        <translation>加速</translation>
    </message>
    <message>
        <source>Brake</source>
        <comment>Dimmer curve name</comment>
        <translation>制动</translation>
    </message>
    <message>
        <source>Damped</source>
        <comment>Dimmer curve name</comment>
        <translation>阻尼</translation>
    </message>
    <message>
        <source>Square Law</source>
        <comment>Dimmer curve name</comment>
        <translation>平方律</translation>
    </message>
    <message>
        <source>Intensity</source>
        <comment>Kind</comment>
        <translation>亮度</translation>
    </message>
    <message>
        <source>Position</source>
        <comment>Kind</comment>
        <translation>位置</translation>
    </message>
    <message>
        <source>Colour</source>
        <comment>Kind</comment>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Beam Image</source>
        <comment>Kind</comment>
        <translation>光束图案</translation>
    </message>
    <message>
        <source>Beam Shape</source>
        <comment>Kind</comment>
        <translation>光束形状</translation>
    </message>
    <message>
        <source>Media</source>
        <comment>Kind</comment>
        <translation>媒体</translation>
    </message>
    <message>
        <source>Control</source>
        <comment>Kind</comment>
        <translation>控制</translation>
    </message>
    <message>
        <source>Calculated</source>
        <comment>Kind</comment>
        <translation>计算</translation>
    </message>
    <message>
        <source>DALI</source>
        <comment>Kind</comment>
        <translation>DALI</translation>
    </message>
    <message>
        <source>None</source>
        <comment>Offset Style</comment>
        <translation>无</translation>
    </message>
    <message>
        <source>Spread</source>
        <comment>Offset Style</comment>
        <translation>展开</translation>
    </message>
    <message>
        <source>Chaser</source>
        <comment>Offset Style</comment>
        <translation>追逐</translation>
    </message>
    <message>
        <source>Once</source>
        <comment>Offset Style</comment>
        <translation>一次</translation>
    </message>
    <message>
        <source>Chaser-Once</source>
        <comment>Offset Style</comment>
        <translation>追逐一次</translation>
    </message>
    <message>
        <source>Default</source>
        <comment>XFade Path</comment>
        <translation>默认</translation>
    </message>
    <message>
        <source>Linear</source>
        <comment>XFade Path</comment>
        <translation>线性</translation>
    </message>
    <message>
        <source>Start</source>
        <comment>XFade Path</comment>
        <translation>开始</translation>
    </message>
    <message>
        <source>End</source>
        <comment>XFade Path</comment>
        <translation>结束</translation>
    </message>
    <message>
        <source>Braked</source>
        <comment>XFade Path</comment>
        <translation>制动</translation>
    </message>
    <message>
        <source>Accelerated</source>
        <comment>XFade Path</comment>
        <translation>加速</translation>
    </message>
    <message>
        <source>Damped</source>
        <comment>XFade Path</comment>
        <translation>阻尼</translation>
    </message>
    <message>
        <source>Overshoot</source>
        <comment>XFade Path</comment>
        <translation>过冲</translation>
    </message>
    <message>
        <source>Col At Start</source>
        <comment>XFade Path</comment>
        <translation>开始时变色</translation>
    </message>
    <message>
        <source>Col At End</source>
        <comment>XFade Path</comment>
        <translation>结束时变色</translation>
    </message>
    <message>
        <source>Int At Start</source>
        <comment>XFade Path</comment>
        <translation>开始时变亮度</translation>
    </message>
    <message>
        <source>Int At End</source>
        <comment>XFade Path</comment>
        <translation>结束时变亮度</translation>
    </message>
    <message>
        <source>Colour First</source>
        <comment>XFade Path</comment>
        <translation>颜色优先</translation>
    </message>
    <message>
        <source>Intensity First</source>
        <comment>XFade Path</comment>
        <translation>亮度优先</translation>
    </message>
    <message>
        <source>Forwards</source>
        <comment>Skew Direction</comment>
        <translation>向前</translation>
    </message>
    <message>
        <source>Backwards</source>
        <comment>Skew Direction</comment>
        <translation>向后</translation>
    </message>
    <message>
        <source>In</source>
        <comment>Skew Direction</comment>
        <translation>向内</translation>
    </message>
    <message>
        <source>Out</source>
        <comment>Skew Direction</comment>
        <translation>向外</translation>
    </message>
    <message>
        <source>Shuffled</source>
        <comment>Skew Direction</comment>
        <translation>随机</translation>
    </message>
    <message>
        <source>None</source>
        <comment>Skew Type</comment>
        <translation>无</translation>
    </message>
    <message>
        <source>Snaps</source>
        <comment>Skew Type</comment>
        <translation>跳变</translation>
    </message>
    <message>
        <source>Individually</source>
        <comment>Skew Type</comment>
        <translation>逐个</translation>
    </message>
    <message>
        <source>Wave</source>
        <comment>Skew Type</comment>
        <translation>波浪</translation>
    </message>
    <message>
        <source>Spread</source>
        <comment>Skew Type</comment>
        <translation>展开</translation>
    </message>
    <message>
        <source>Staggered</source>
        <comment>Skew Type</comment>
        <translation>交错</translation>
    </message>
    <message>
        <source>Multispeed</source>
        <comment>Skew Type</comment>
        <translation>多速</translation>
    </message>
    <message>
        <source>None</source>
        <comment>2D Skew Type</comment>
        <translation>无</translation>
    </message>
    <message>
        <source>Wipe</source>
        <comment>2D Skew Type</comment>
        <translation>擦除</translation>
    </message>
    <message>
        <source>Iris Open</source>
        <comment>2D Skew Type</comment>
        <translation>光圈打开</translation>
    </message>
    <message>
        <source>Iris Close</source>
        <comment>2D Skew Type</comment>
        <translation>光圈关闭</translation>
    </message>
    <message>
        <source>Radial Wipe (CW)</source>
        <comment>2D Skew Type</comment>
        <translation>径向擦除（顺时针）</translation>
    </message>
    <message>
        <source>Curtain Open</source>
        <comment>2D Skew Type</comment>
        <translation>幕布打开</translation>
    </message>
    <message>
        <source>Curtain Close</source>
        <comment>2D Skew Type</comment>
        <translation>幕布关闭</translation>
    </message>
    <message>
        <source>Radial Wipe (CCW)</source>
        <comment>2D Skew Type</comment>
        <translation>径向擦除（逆时针）</translation>
    </message>
    <message>
        <source>None</source>
        <comment>Effect shape name</comment>
        <translation>无</translation>
    </message>
    <message>
        <source>Sine</source>
        <comment>Effect shape name</comment>
        <translation>正弦</translation>
    </message>
    <message>
        <source>Cosine</source>
        <comment>Effect shape name</comment>
        <translation>余弦</translation>
    </message>
    <message>
        <source>Square</source>
        <comment>Effect shape name</comment>
        <translation>方波</translation>
    </message>
    <message>
        <source>Triangle</source>
        <comment>Effect shape name</comment>
        <translation>三角波</translation>
    </message>
    <message>
        <source>Ramp Up</source>
        <comment>Effect shape name</comment>
        <translation>斜坡上升</translation>
    </message>
    <message>
        <source>Ramp Down</source>
        <comment>Effect shape name</comment>
        <translation>斜坡下降</translation>
    </message>
    <message>
        <source>Auto</source>
        <comment>DVI Resolution String</comment>
        <translation>自动</translation>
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
        <translation>方形</translation>
    </message>
    <message>
        <source>Round</source>
        <comment>Element shape name</comment>
        <translation>圆形</translation>
    </message>
    <message>
        <source>Dependent</source>
        <comment>SpaceType name</comment>
        <translation>相关</translation>
    </message>
    <message>
        <source>Independent</source>
        <comment>SpaceType name</comment>
        <translation>独立</translation>
    </message>
    <message>
        <source>Independent Except Off</source>
        <comment>SpaceType name</comment>
        <translation>除关闭外独立</translation>
    </message>
    <message>
        <source>All Content Targets</source>
        <comment>Content Target name</comment>
        <translation>所有内容目标</translation>
    </message>
    <message>
        <source>Primary</source>
        <comment>Content Target name</comment>
        <translation>主要</translation>
    </message>
    <message>
        <source>Secondary</source>
        <comment>Content Target name</comment>
        <translation>次要</translation>
    </message>
    <message>
        <source>Target 3</source>
        <comment>Content Target name</comment>
        <translation>目标 3</translation>
    </message>
    <message>
        <source>Target 4</source>
        <comment>Content Target name</comment>
        <translation>目标 4</translation>
    </message>
    <message>
        <source>Target 5</source>
        <comment>Content Target name</comment>
        <translation>目标 5</translation>
    </message>
    <message>
        <source>Target 6</source>
        <comment>Content Target name</comment>
        <translation>目标 6</translation>
    </message>
    <message>
        <source>Target 7</source>
        <comment>Content Target name</comment>
        <translation>目标 7</translation>
    </message>
    <message>
        <source>Target 8</source>
        <comment>Content Target name</comment>
        <translation>目标 8</translation>
    </message>
    <message>
        <source>Invalid parameter type</source>
        <translation>参数类型无效</translation>
    </message>
    <message>
        <source>Invalid parameter function</source>
        <translation>参数功能无效</translation>
    </message>
    <message>
        <source>Invalid patch offset</source>
        <translation>配接偏移无效</translation>
    </message>
    <message>
        <source>No paramranges specified</source>
        <translation>未指定参数范围</translation>
    </message>
    <message>
        <source>No parameters specified</source>
        <translation>未指定参数</translation>
    </message>
    <message>
        <source>No patch points specified</source>
        <translation>未指定配接点</translation>
    </message>
    <message>
        <source>Invalid patch point specified</source>
        <translation>指定的配接点无效</translation>
    </message>
    <message>
        <source>Empty patch point specified</source>
        <translation>指定的配接点为空</translation>
    </message>
    <message>
        <source>Number of channels in element doesn&apos;t match total footprint</source>
        <translation>元件中的通道数与总占用量不符</translation>
    </message>
    <message>
        <source>No name specified</source>
        <translation>未指定名称</translation>
    </message>
    <message>
        <source>Invalid model class</source>
        <translation>型号类别无效</translation>
    </message>
    <message>
        <source>Model class is not set</source>
        <translation>未设置型号类别</translation>
    </message>
    <message>
        <source>Invalid manufacturer id</source>
        <translation>制造商 ID 无效</translation>
    </message>
    <message>
        <source>ModelId not set</source>
        <translation>未设置型号 ID</translation>
    </message>
    <message>
        <source>Invalid model key</source>
        <translation>型号键无效</translation>
    </message>
    <message>
        <source>No elements specified</source>
        <translation>未指定元件</translation>
    </message>
    <message>
        <source>Geometry does not match visible element count</source>
        <translation>几何形状与可见元件数不符</translation>
    </message>
    <message>
        <source>Patch Lookup size doesn&apos;t match element count</source>
        <translation>配接查找表大小与元件数不符</translation>
    </message>
    <message>
        <source>Patchmap contains duplicate or invalid entries</source>
        <translation>配接映射包含重复或无效的条目</translation>
    </message>
    <message>
        <source>Element dimensions not initialised</source>
        <translation>元件尺寸未初始化</translation>
    </message>
    <message>
        <source>Fountain fixtures must have a square shape</source>
        <translation>喷泉灯具必须为方形</translation>
    </message>
    <message>
        <source>Only LED and fountain fixtures can have a shape that isn&apos;t round</source>
        <translation>只有 LED 和喷泉灯具的形状可以不是圆形</translation>
    </message>
    <message>
        <source>Welcome</source>
        <translation>欢迎</translation>
    </message>
    <message>
        <source>Controller</source>
        <translation>控制器</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Replication</source>
        <translation>复制实例</translation>
    </message>
    <message>
        <source>Pixel Matrix</source>
        <translation>像素矩阵</translation>
    </message>
    <message>
        <source>Sawtooth</source>
        <comment>Effect shape name</comment>
        <translation>锯齿波</translation>
    </message>
    <message>
        <source>Unnamed Folder</source>
        <translation>未命名文件夹</translation>
    </message>
    <message>
        <source>Media %1</source>
        <translation>媒体 %1</translation>
    </message>
    <message>
        <source>Playlist %1</source>
        <translation>播放列表 %1</translation>
    </message>
    <message>
        <source>Composition</source>
        <translation>合成</translation>
    </message>
    <message>
        <source>the fixture(s)</source>
        <translation>灯具</translation>
    </message>
    <message>
        <source>fixture(s)</source>
        <translation>灯具</translation>
    </message>
    <message>
        <source>the fixture element(s)</source>
        <translation>灯具元件</translation>
    </message>
    <message>
        <source>fixture element(s)</source>
        <translation>灯具元件</translation>
    </message>
    <message>
        <source>the fixture instance(s)</source>
        <translation>灯具实例</translation>
    </message>
    <message>
        <source>fixture instance(s)</source>
        <translation>灯具实例</translation>
    </message>
    <message>
        <source>the scene(s)</source>
        <translation>场景</translation>
    </message>
    <message>
        <source>scene(s)</source>
        <translation>场景</translation>
    </message>
    <message>
        <source>the function(s)</source>
        <translation>功能</translation>
    </message>
    <message>
        <source>function(s)</source>
        <translation>功能</translation>
    </message>
    <message>
        <source>the custom preset(s)</source>
        <translation>自定义预设</translation>
    </message>
    <message>
        <source>custom preset(s)</source>
        <translation>自定义预设</translation>
    </message>
    <message>
        <source>the font(s)</source>
        <translation>字体</translation>
    </message>
    <message>
        <source>font(s)</source>
        <translation>字体</translation>
    </message>
    <message>
        <source>the interface(s)</source>
        <translation>接口</translation>
    </message>
    <message>
        <source>interface(s)</source>
        <translation>接口</translation>
    </message>
    <message>
        <source>the timeline(s)</source>
        <translation>时间线</translation>
    </message>
    <message>
        <source>timeline(s)</source>
        <translation>时间线</translation>
    </message>
    <message>
        <source>the trigger(s)</source>
        <translation>触发器</translation>
    </message>
    <message>
        <source>trigger(s)</source>
        <translation>触发器</translation>
    </message>
    <message>
        <source>the remote devices(s)</source>
        <translation>远程设备</translation>
    </message>
    <message>
        <source>remote device(s)</source>
        <translation>远程设备</translation>
    </message>
    <message>
        <source>the power supplies</source>
        <translation>电源</translation>
    </message>
    <message>
        <source>power supply(s)</source>
        <translation>电源</translation>
    </message>
    <message>
        <source>the layout(s)</source>
        <translation>布局</translation>
    </message>
    <message>
        <source>layout(s)</source>
        <translation>布局</translation>
    </message>
    <message>
        <source>the page(s)</source>
        <translation>页面</translation>
    </message>
    <message>
        <source>page(s)</source>
        <translation>页面</translation>
    </message>
    <message>
        <source>the control(s)</source>
        <translation>控件</translation>
    </message>
    <message>
        <source>control(s)</source>
        <translation>控件</translation>
    </message>
    <message>
        <source>the theme(s)</source>
        <translation>主题</translation>
    </message>
    <message>
        <source>theme(s)</source>
        <translation>主题</translation>
    </message>
    <message>
        <source>the folder(s)</source>
        <translation>文件夹</translation>
    </message>
    <message>
        <source>folder(s)</source>
        <translation>文件夹</translation>
    </message>
    <message>
        <source>the universes(s)</source>
        <translation>域</translation>
    </message>
    <message>
        <source>universe(s)</source>
        <translation>域</translation>
    </message>
    <message>
        <source>the fixture personalities</source>
        <translation>灯具配置文件</translation>
    </message>
    <message>
        <source>fixture personality(s)</source>
        <translation>灯具配置文件</translation>
    </message>
    <message>
        <source>the composition(s)</source>
        <translation>合成</translation>
    </message>
    <message>
        <source>composition(s)</source>
        <translation>合成</translation>
    </message>
    <message>
        <source>the IO module(s)</source>
        <translation>IO 模块</translation>
    </message>
    <message>
        <source>IO module(s)</source>
        <translation>IO 模块</translation>
    </message>
    <message>
        <source>the instance(s)</source>
        <translation>实例</translation>
    </message>
    <message>
        <source>instance(s)</source>
        <translation>实例</translation>
    </message>
    <message>
        <source>the space(s)</source>
        <translation>空间</translation>
    </message>
    <message>
        <source>space(s)</source>
        <translation>空间</translation>
    </message>
    <message>
        <source>the tag set(s)</source>
        <translation>标签集</translation>
    </message>
    <message>
        <source>tag set(s)</source>
        <translation>标签集</translation>
    </message>
    <message>
        <source>the tag(s)</source>
        <translation>标签</translation>
    </message>
    <message>
        <source>tag(s)</source>
        <translation>标签</translation>
    </message>
    <message>
        <source>the Tolv pass-through bus(es)</source>
        <translation>Tolv 直通总线</translation>
    </message>
    <message>
        <source>Tolv pass-through bus(es)</source>
        <translation>Tolv 直通总线</translation>
    </message>
    <message>
        <source>the third party device(s)</source>
        <translation>第三方设备</translation>
    </message>
    <message>
        <source>third party device(s)</source>
        <translation>第三方设备</translation>
    </message>
    <message>
        <source>the colour tag(s)</source>
        <translation>颜色标签</translation>
    </message>
    <message>
        <source>colour tag(s)</source>
        <translation>颜色标签</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>音频</translation>
    </message>
    <message>
        <source>Scenes</source>
        <translation>场景</translation>
    </message>
    <message>
        <source>DALI</source>
        <translation>DALI</translation>
    </message>
    <message>
        <source>Custom Presets</source>
        <translation>自定义预设</translation>
    </message>
    <message>
        <source>Recordings</source>
        <translation>录制</translation>
    </message>
    <message>
        <source>Linear</source>
        <comment>Contour type</comment>
        <translation>线性</translation>
    </message>
    <message>
        <source>Radial</source>
        <comment>Contour type</comment>
        <translation>径向</translation>
    </message>
    <message>
        <source>Conical</source>
        <comment>Contour type</comment>
        <translation>锥形</translation>
    </message>
    <message>
        <source>Square</source>
        <comment>Contour type</comment>
        <translation>方形</translation>
    </message>
    <message>
        <source>Noise</source>
        <comment>Contour type</comment>
        <translation>噪声</translation>
    </message>
    <message>
        <source>Perlin Noise</source>
        <comment>Contour type</comment>
        <translation>柏林噪声</translation>
    </message>
    <message>
        <source>Bilinear</source>
        <comment>Contour type</comment>
        <translation>双线性</translation>
    </message>
    <message>
        <source>None</source>
        <comment>Contour repeat</comment>
        <translation>无</translation>
    </message>
    <message>
        <source>Sawtooth</source>
        <comment>Contour repeat</comment>
        <translation>锯齿波</translation>
    </message>
    <message>
        <source>Triangle</source>
        <comment>Contour repeat</comment>
        <translation>三角波</translation>
    </message>
    <message>
        <source>Immediately</source>
        <comment>Text Change Behaviour</comment>
        <translation>立即</translation>
    </message>
    <message>
        <source>On Loop</source>
        <comment>Text Change Behaviour</comment>
        <translation>循环时</translation>
    </message>
    <message>
        <source>On Release</source>
        <comment>Text Change Behaviour</comment>
        <translation>释放时</translation>
    </message>
    <message>
        <source>Critical</source>
        <translation>严重</translation>
    </message>
    <message>
        <source>Terse</source>
        <translation>简要</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>Extended</source>
        <translation>扩展</translation>
    </message>
    <message>
        <source>Verbose</source>
        <translation>详细</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>调试</translation>
    </message>
    <message>
        <source>System</source>
        <translation>系统</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>项目</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>输出</translation>
    </message>
    <message>
        <source>IO</source>
        <translation>IO</translation>
    </message>
    <message>
        <source>Trigger</source>
        <translation>触发器</translation>
    </message>
    <message>
        <source>Controller API</source>
        <translation>控制器 API</translation>
    </message>
    <message>
        <source>, Repeat Count %1</source>
        <translation>，重复次数 %1</translation>
    </message>
    <message>
        <source>, Angle %1, Repeat Style %2</source>
        <translation>，角度 %1，重复方式 %2</translation>
    </message>
    <message>
        <source>, Repeat Style %1</source>
        <translation>，重复方式 %1</translation>
    </message>
    <message>
        <source>, Seed %1</source>
        <translation>，种子 %1</translation>
    </message>
    <message>
        <source>, X Scale %1, Y Scale %2, Depth %3, Seed %4</source>
        <translation>，X 缩放 %1，Y 缩放 %2，深度 %3，种子 %4</translation>
    </message>
    <message>
        <source>The limit has been reached.</source>
        <translation>已达到上限。</translation>
    </message>
    <message numerus="yes">
        <source>You can only add %n more piece(s) of media in this location file.</source>
        <translation>
            <numerusform>此场所文件中最多只能再添加 %n 个媒体。</numerusform>
        </translation>
    </message>
    <message>
        <source>There is insufficient capacity to add this media.</source>
        <translation>容量不足，无法添加此媒体。</translation>
    </message>
    <message>
        <source>There is insufficient capacity to create these folders.</source>
        <translation>容量不足，无法创建这些文件夹。</translation>
    </message>
    <message numerus="yes">
        <source>You can only create %n more folder(s) in this location file.</source>
        <translation>
            <numerusform>此场所文件中最多只能再创建 %n 个文件夹。</numerusform>
        </translation>
    </message>
    <message>
        <source>There is insufficient capacity to create these playlists.</source>
        <translation>容量不足，无法创建这些播放列表。</translation>
    </message>
    <message>
        <source>You can only create %1 more playlists in this location file.</source>
        <translation>此场所文件中最多只能再创建 %1 个播放列表。</translation>
    </message>
    <message>
        <source>There is insufficient capacity to import these projects.</source>
        <translation>容量不足，无法导入这些项目。</translation>
    </message>
    <message numerus="yes">
        <source>You can only create %n more projects(s).</source>
        <translation>
            <numerusform>最多只能再创建 %n 个项目。</numerusform>
        </translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>新建文件夹</translation>
    </message>
    <message>
        <source>Remove play action</source>
        <translation>删除播放动作</translation>
    </message>
    <message>
        <source>Remove play actions</source>
        <translation>删除播放动作</translation>
    </message>
    <message>
        <source>Replace play action</source>
        <translation>替换播放动作</translation>
    </message>
    <message>
        <source>Replace play actions</source>
        <translation>替换播放动作</translation>
    </message>
    <message>
        <source>%1 project (*.%2 *.%3)</source>
        <translation>%1 项目 (*.%2 *.%3)</translation>
    </message>
    <message>
        <source>Other project (*.%1 *.%2)</source>
        <translation>其他项目 (*.%1 *.%2)</translation>
    </message>
    <message>
        <source>Select a project to import</source>
        <translation>选择要导入的项目</translation>
    </message>
    <message>
        <source>Failed to open the project file: %1</source>
        <translation>无法打开项目文件：%1</translation>
    </message>
    <message>
        <source>The project header is not valid: %1</source>
        <translation>项目头部无效：%1</translation>
    </message>
    <message>
        <source>The project is too old to be used with %1, it must be saved in %2 2.5 or later</source>
        <translation>该项目太旧，无法在 %1 中使用，必须在 %2 2.5 或更高版本中保存</translation>
    </message>
    <message>
        <source>The project was not created by %1</source>
        <translation>该项目不是由 %1 创建的</translation>
    </message>
    <message>
        <source>Locate Project</source>
        <translation>查找项目</translation>
    </message>
    <message>
        <source>The project, %1, cannot be found. Do you want to locate it?</source>
        <translation>找不到项目 %1。是否要手动查找？</translation>
    </message>
    <message>
        <source>Locate %1</source>
        <translation>查找 %1</translation>
    </message>
    <message>
        <source>The selected project doesn&apos;t match the expected project</source>
        <translation>所选项目与预期的项目不符</translation>
    </message>
    <message>
        <source>Start</source>
        <comment>Timeline play action mode</comment>
        <translation>启动</translation>
    </message>
    <message>
        <source>Stop</source>
        <comment>Timeline play action mode</comment>
        <translation>停止</translation>
    </message>
    <message>
        <source>Toggle</source>
        <comment>Timeline play action mode</comment>
        <translation>切换</translation>
    </message>
    <message>
        <source>Jump to %1</source>
        <translation>跳转到 %1</translation>
    </message>
    <message>
        <source>Play %1</source>
        <translation>播放 %1</translation>
    </message>
    <message>
        <source>Delay for %1</source>
        <translation>延迟 %1</translation>
    </message>
    <message>
        <source>Fire trigger %1</source>
        <translation>触发触发器 %1</translation>
    </message>
    <message>
        <source>%1 timeline %2</source>
        <translation>%1 时间线 %2</translation>
    </message>
    <message>
        <source>Set intensity to %1%</source>
        <translation>将亮度设为 %1%</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is an unterminated wildcard</source>
        <translation>&quot;%1&quot; 是未结束的通配符</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a valid hex character</source>
        <translation>&quot;%1&quot; 不是有效的十六进制字符</translation>
    </message>
    <message>
        <source>Invalid serial format</source>
        <comment>textToSerialString</comment>
        <translation>序列号格式无效</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>The location&apos;s record of which playlists use which media clips, and of the playlist numbers in use, could not be built. Media clips may appear unused and playlist numbers may be given twice.</source>
        <translation>无法建立场所中各播放列表所用媒体片段及已用播放列表编号的记录。媒体片段可能显示为未使用，播放列表编号可能被重复分配。</translation>
    </message>
    <message>
        <source>Admin</source>
        <comment>User access level</comment>
        <translation>管理员</translation>
    </message>
    <message>
        <source>Schedule</source>
        <comment>User access level</comment>
        <translation>日程</translation>
    </message>
    <message>
        <source>Override</source>
        <comment>User access level</comment>
        <translation>覆盖控制</translation>
    </message>
    <message>
        <source>Scheduled event limit reached. This event will not be created.</source>
        <translation>已达到计划事件上限。不会创建此事件。</translation>
    </message>
    <message>
        <source>All Groups</source>
        <translation>所有组</translation>
    </message>
    <message>
        <source>All Fixtures</source>
        <translation>所有灯具</translation>
    </message>
    <message>
        <source>All Pixel Matrices</source>
        <translation>所有像素矩阵</translation>
    </message>
    <message>
        <source>Failed to load %1</source>
        <translation>无法加载 %1</translation>
    </message>
    <message>
        <source>Failed to clean the common folder</source>
        <translation>无法清理公共文件夹</translation>
    </message>
    <message>
        <source>Failed to create the common folder</source>
        <translation>无法创建公共文件夹</translation>
    </message>
    <message>
        <source>The project at %1 doesn&apos;t match the expected project</source>
        <translation>%1 处的项目与预期的项目不符</translation>
    </message>
    <message>
        <source>Failed to open %1</source>
        <translation>无法打开 %1</translation>
    </message>
    <message>
        <source>Failed to clean the working folder %1</source>
        <translation>无法清理工作文件夹 %1</translation>
    </message>
    <message>
        <source>Failed to create the working folder %1</source>
        <translation>无法创建工作文件夹 %1</translation>
    </message>
    <message>
        <source>Failed to extract the project contents</source>
        <translation>无法解压项目内容</translation>
    </message>
    <message>
        <source>Failed to read the project contents</source>
        <translation>无法读取项目内容</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>The project %1 was saved in a newer version of %2. You must use version %3 or later to open it.</source>
        <translation>项目 %1 是用较新版本的 %2 保存的。必须使用 %3 或更高版本才能打开它。</translation>
    </message>
    <message>
        <source>Failed to load the project %1: %2</source>
        <translation>无法加载项目 %1：%2</translation>
    </message>
    <message>
        <source>Failed to create the controller folder</source>
        <translation>无法创建控制器文件夹</translation>
    </message>
    <message>
        <source>it cannot be registered</source>
        <translation>无法注册</translation>
    </message>
    <message>
        <source>Unsupported fixture types</source>
        <translation>不支持的灯具类型</translation>
    </message>
    <message>
        <source>This project contains fixture types that have changed during beta testing and may now not work correctly.
Please contact support if you need to continue using this project.</source>
        <translation>此项目包含在测试阶段发生过更改的灯具类型，现在可能无法正常工作。
如需继续使用此项目，请联系技术支持。</translation>
    </message>
    <message>
        <source>All %1</source>
        <translation>所有%1</translation>
    </message>
    <message>
        <source>There is insufficient capacity to create these panorama content instances.</source>
        <translation>容量不足，无法创建这些全景内容实例。</translation>
    </message>
    <message numerus="yes">
        <source>You can only create %n more panorama content instance(s) in this location file.</source>
        <translation>
            <numerusform>此场所文件中最多只能再创建 %n 个全景内容实例。</numerusform>
        </translation>
    </message>
    <message>
        <source>New Panorama Content</source>
        <translation>新建全景内容</translation>
    </message>
    <message>
        <source>Delete Panorama Content Instances</source>
        <translation>删除全景内容实例</translation>
    </message>
    <message>
        <source>Move Panorama Content Instance</source>
        <translation>移动全景内容实例</translation>
    </message>
    <message>
        <source>Move Content Targets</source>
        <translation>移动内容目标</translation>
    </message>
    <message>
        <source>Resize Panorama Content Instance</source>
        <translation>调整全景内容实例大小</translation>
    </message>
    <message>
        <source>Send To Back</source>
        <translation>移到最后</translation>
    </message>
    <message>
        <source>Send To Front</source>
        <translation>移到最前</translation>
    </message>
    <message>
        <source>Move </source>
        <translation>移动 </translation>
    </message>
    <message>
        <source>Import Media Clip</source>
        <translation>导入媒体片段</translation>
    </message>
    <message>
        <source>%1 is not a video or still image that can be played.</source>
        <translation>%1 不是可播放的视频或静态图像。</translation>
    </message>
    <message>
        <source>%1 does not exist.</source>
        <translation>%1 不存在。</translation>
    </message>
    <message>
        <source>The media clips were not able to be imported.</source>
        <translation>无法导入这些媒体片段。</translation>
    </message>
    <message>
        <source>Some clips were not able to be imported.</source>
        <translation>部分片段无法导入。</translation>
    </message>
    <message>
        <source>Do you wish to continue importing the other clips?</source>
        <translation>是否继续导入其他片段？</translation>
    </message>
    <message>
        <source>Paste Media Clip</source>
        <translation>粘贴媒体片段</translation>
    </message>
    <message>
        <source>Move Media Clip</source>
        <translation>移动媒体片段</translation>
    </message>
    <message>
        <source>Set Media Clip Path</source>
        <translation>设置媒体片段路径</translation>
    </message>
    <message>
        <source>Items are in use</source>
        <translation>项目正在使用中</translation>
    </message>
    <message>
        <source>Other media clips are using this piece of media.
Do you wish to continue?</source>
        <translation>其他媒体片段正在使用此媒体。
是否继续？</translation>
    </message>
    <message>
        <source>There are other missing media clips.</source>
        <translation>还有其他缺失的媒体片段。</translation>
    </message>
    <message>
        <source>Do you want to search the same folder for other missing media clips?</source>
        <translation>是否在同一文件夹中查找其他缺失的媒体片段？</translation>
    </message>
    <message>
        <source>Set Media Clip Name</source>
        <translation>设置媒体片段名称</translation>
    </message>
    <message>
        <source>Delete Folder</source>
        <translation>删除文件夹</translation>
    </message>
    <message>
        <source>Some of the selected items are used in this location.</source>
        <translation>所选项中有一些正在此场所中使用。</translation>
    </message>
    <message>
        <source>Do you wish to delete these items?</source>
        <translation>是否删除这些项？</translation>
    </message>
    <message>
        <source>Set Object Folder Name</source>
        <translation>设置对象文件夹名称</translation>
    </message>
    <message>
        <source>Set Override View Background Image</source>
        <translation>设置覆盖控制视图背景图像</translation>
    </message>
    <message>
        <source>There is insufficient capacity to create panorama.</source>
        <translation>容量不足，无法创建全景。</translation>
    </message>
    <message numerus="yes">
        <source>You can only create %n more panorama(s).</source>
        <translation>
            <numerusform>最多只能再创建 %n 个全景。</numerusform>
        </translation>
    </message>
    <message>
        <source>New Panorama</source>
        <translation>新建全景</translation>
    </message>
    <message>
        <source>Delete Panorama</source>
        <translation>删除全景</translation>
    </message>
    <message>
        <source>Delete Panoramas</source>
        <translation>删除全景</translation>
    </message>
    <message>
        <source>Duplicate Panorama</source>
        <translation>复制全景</translation>
    </message>
    <message>
        <source>The new panorama dimensions are too large.</source>
        <translation>新的全景尺寸太大。</translation>
    </message>
    <message>
        <source>The maximum panorama dimensions are %1 x %2</source>
        <translation>全景的最大尺寸为 %1 x %2</translation>
    </message>
    <message>
        <source>Set Panorama Width</source>
        <translation>设置全景宽度</translation>
    </message>
    <message>
        <source>Set Panorama Height</source>
        <translation>设置全景高度</translation>
    </message>
    <message>
        <source>Set Panorama Size To Background Image</source>
        <translation>将全景尺寸设为背景图像大小</translation>
    </message>
    <message>
        <source>Set Panorama size to contents</source>
        <translation>将全景尺寸设为内容大小</translation>
    </message>
    <message>
        <source>Set Panorama Background Colour</source>
        <translation>设置全景背景颜色</translation>
    </message>
    <message>
        <source>Set Panorama Background Image Scale Mode</source>
        <translation>设置全景背景图像缩放模式</translation>
    </message>
    <message>
        <source>Set Panorama Grid Visibility</source>
        <translation>设置全景网格可见性</translation>
    </message>
    <message>
        <source>Set Panorama Grid Spacing</source>
        <translation>设置全景网格间距</translation>
    </message>
    <message>
        <source>Set Panorama Grid Subdivisions</source>
        <translation>设置全景网格细分</translation>
    </message>
    <message>
        <source>Set Panorama Grid Colour</source>
        <translation>设置全景网格颜色</translation>
    </message>
    <message>
        <source>Set Panorama Background Image</source>
        <translation>设置全景背景图像</translation>
    </message>
    <message>
        <source>Insert play action</source>
        <translation>插入播放动作</translation>
    </message>
    <message>
        <source>Swap play action</source>
        <translation>交换播放动作</translation>
    </message>
    <message>
        <source>Set type of play action</source>
        <translation>设置播放动作类型</translation>
    </message>
    <message>
        <source>Set type of play actions</source>
        <translation>设置播放动作类型</translation>
    </message>
    <message>
        <source>Add playlist section</source>
        <translation>添加播放列表分段</translation>
    </message>
    <message>
        <source>Remove playlist section</source>
        <translation>删除播放列表分段</translation>
    </message>
    <message>
        <source>Rename playlist</source>
        <translation>重命名播放列表</translation>
    </message>
    <message>
        <source>Set playlist panorama</source>
        <translation>设置播放列表全景</translation>
    </message>
    <message>
        <source>Create new playlist</source>
        <translation>创建新播放列表</translation>
    </message>
    <message>
        <source>Delete playlist</source>
        <translation>删除播放列表</translation>
    </message>
    <message>
        <source>Duplicate playlist</source>
        <translation>复制播放列表</translation>
    </message>
    <message>
        <source>Set Playlist Panorama</source>
        <translation>设置播放列表全景</translation>
    </message>
    <message>
        <source>Set Playlist Button Background Image</source>
        <translation>设置播放列表按钮背景图像</translation>
    </message>
    <message>
        <source>Delete Project</source>
        <translation>删除项目</translation>
    </message>
    <message>
        <source>Delete Projects</source>
        <translation>删除项目</translation>
    </message>
    <message>
        <source>Importing projects</source>
        <translation>正在导入项目</translation>
    </message>
    <message>
        <source>Set Controller Address</source>
        <translation>设置控制器地址</translation>
    </message>
    <message>
        <source>New Scheduled Event</source>
        <translation>新建计划事件</translation>
    </message>
    <message>
        <source>Add New Scheduled Event</source>
        <translation>添加新计划事件</translation>
    </message>
    <message>
        <source>Delete Scheduled Event</source>
        <translation>删除计划事件</translation>
    </message>
    <message>
        <source>Delete Scheduled Events</source>
        <translation>删除计划事件</translation>
    </message>
    <message>
        <source>Set schedule playlist</source>
        <translation>设置日程播放列表</translation>
    </message>
    <message>
        <source>Switch schedule start to time</source>
        <translation>将日程开始切换为时间</translation>
    </message>
    <message>
        <source>Switch schedule start to astro</source>
        <translation>将日程开始切换为天文事件</translation>
    </message>
    <message>
        <source>Switch schedule end to astro</source>
        <translation>将日程结束切换为天文事件</translation>
    </message>
    <message>
        <source>Switch schedule end to time</source>
        <translation>将日程结束切换为时间</translation>
    </message>
    <message>
        <source>Switch schedule end to duration</source>
        <translation>将日程结束切换为时长</translation>
    </message>
    <message>
        <source>Switch schedule end to auto</source>
        <translation>将日程结束切换为自动</translation>
    </message>
    <message>
        <source>Change schedule start date</source>
        <translation>更改日程开始日期</translation>
    </message>
    <message>
        <source>Change schedule start</source>
        <translation>更改日程开始</translation>
    </message>
    <message>
        <source>%1 a schedule exception</source>
        <translation>%1日程例外</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Move Scheduled Event</source>
        <translation>移动计划事件</translation>
    </message>
    <message>
        <source>Change schedule recurrence</source>
        <translation>更改日程重复规则</translation>
    </message>
    <message>
        <source>There is insufficient capacity to create user.</source>
        <translation>容量不足，无法创建用户。</translation>
    </message>
    <message numerus="yes">
        <source>You can only create %n more user(s).</source>
        <translation>
            <numerusform>最多只能再创建 %n 个用户。</numerusform>
        </translation>
    </message>
    <message>
        <source>New User</source>
        <translation>新建用户</translation>
    </message>
    <message>
        <source>Delete User</source>
        <translation>删除用户</translation>
    </message>
    <message>
        <source>Delete Admin and Promote User</source>
        <translation>删除管理员并提升用户</translation>
    </message>
    <message>
        <source>Edit User</source>
        <translation>编辑用户</translation>
    </message>
    <message>
        <source>Hourly at %1m %2s</source>
        <translation>每小时 %1分%2秒</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <comment>a time of day on a date</comment>
        <translation>%2 %1</translation>
    </message>
    <message>
        <source>%1 on weekdays</source>
        <comment>a time of day</comment>
        <translation>工作日 %1</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <comment>a time of day on a weekday</comment>
        <translation>每%2 %1</translation>
    </message>
    <message>
        <source>%1 every day</source>
        <comment>a time of day</comment>
        <translation>每天 %1</translation>
    </message>
    <message>
        <source>%1 cannot be used as a media clip: %2.</source>
        <translation>%1 无法用作媒体剪辑：%2。</translation>
    </message>
    <message>
        <source>%1 is a GIF animation, which cannot be played; convert it to a video (MP4, say) and import that.</source>
        <translation>%1 是 GIF 动画，无法播放；请将其转换为视频（例如 MP4）后再导入。</translation>
    </message>
    <message>
        <source>“%1” is in the library as %2.</source>
        <translation>“%1”已在媒体库中，名为 %2。</translation>
    </message>
    <message>
        <source>This file is in the media library already.</source>
        <translation>此文件已在媒体库中。</translation>
    </message>
    <message>
        <source>Some of these files are in the media library already.</source>
        <translation>其中一些文件已在媒体库中。</translation>
    </message>
    <message>
        <source>Import them again as clips with names of their own, or leave them out and import the rest?</source>
        <translation>将其作为具有各自名称的剪辑再次导入，还是将其排除并导入其余文件？</translation>
    </message>
    <message>
        <source>“%1” has the same content as “%2”.</source>
        <translation>“%1”与“%2”内容相同。</translation>
    </message>
    <message>
        <source>Two of these files have the same content.</source>
        <translation>其中两个文件内容相同。</translation>
    </message>
    <message>
        <source>Some of these files have the same content.</source>
        <translation>其中一些文件内容相同。</translation>
    </message>
    <message>
        <source>Import it again as a clip with a name of its own, or leave it out and import the rest?</source>
        <translation>以其自己的名称再次作为剪辑导入，还是将其排除并导入其余文件？</translation>
    </message>
    <message>
        <source>Import Again</source>
        <translation>再次导入</translation>
    </message>
    <message>
        <source>Leave Out</source>
        <translation>排除</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>QStyledItemDelegate</name>
    <message>
        <source>Last modified: </source>
        <translation>上次修改：</translation>
    </message>
</context>
<context>
    <name>QUndoStack</name>
    <message>
        <source>Undo</source>
        <comment>Default text for undo action</comment>
        <translation>撤消</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>撤消 %1</translation>
    </message>
    <message>
        <source>Redo</source>
        <comment>Default text for redo action</comment>
        <translation>重做</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>重做 %1</translation>
    </message>
</context>
<context>
    <name>QWidget</name>
    <message>
        <source>No panorama selected</source>
        <translation>未选择全景</translation>
    </message>
</context>
<context>
    <name>RecurrenceWidget</name>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>每天</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>每周</translation>
    </message>
    <message>
        <source>Monthly: Day</source>
        <translation>每月：按星期</translation>
    </message>
    <message>
        <source>Monthly: Date</source>
        <translation>每月：按日期</translation>
    </message>
    <message>
        <source>Yearly</source>
        <translation>每年</translation>
    </message>
    <message>
        <source>Every week on:</source>
        <translation>每周的：</translation>
    </message>
    <message>
        <source>Weeks</source>
        <translation>周</translation>
    </message>
    <message>
        <source>Days</source>
        <translation>天</translation>
    </message>
    <message>
        <source>Every</source>
        <comment>Every %1 days</comment>
        <translation>每</translation>
    </message>
    <message>
        <source>days</source>
        <comment>Every %1 days</comment>
        <translation>天</translation>
    </message>
    <message>
        <source>Day </source>
        <comment>Day %1 of every month</comment>
        <translation>每月第 </translation>
    </message>
    <message>
        <source>of every month</source>
        <comment>Day %1 of every month</comment>
        <translation>天</translation>
    </message>
</context>
<context>
    <name>ReferencePlaylistItemEditorBase</name>
    <message>
        <source>Number</source>
        <translation>编号</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
</context>
<context>
    <name>RemoveScheduleRangeWidget</name>
    <message>
        <source>From:</source>
        <translation>从：</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>到：</translation>
    </message>
    <message>
        <source>Events in range:</source>
        <translation>范围内的事件：</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>Scene::Type</name>
    <message>
        <source>Static</source>
        <translation>静态</translation>
    </message>
    <message>
        <source>Dynamic</source>
        <translation>动态</translation>
    </message>
    <message>
        <source>Timeline</source>
        <translation>时间线</translation>
    </message>
</context>
<context>
    <name>ScheduleCalendar</name>
    <message>
        <source>Week</source>
        <translation>周</translation>
    </message>
    <message>
        <source>4 Weeks</source>
        <translation>4 周</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>月</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>上一个</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一个</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>今天</translation>
    </message>
</context>
<context>
    <name>ScheduleColumnView</name>
    <message>
        <source>Zoom Out</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>Zoom To Fit</source>
        <translation>缩放以适应</translation>
    </message>
</context>
<context>
    <name>ScheduleEditWidget</name>
    <message>
        <source>Form</source>
        <translation>表单</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>End</source>
        <translation>结束</translation>
    </message>
    <message>
        <source>Recurrence</source>
        <translation>重复</translation>
    </message>
    <message>
        <source>Recurrence description</source>
        <translation>重复说明</translation>
    </message>
    <message>
        <source>Until</source>
        <translation>直到</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Astro</source>
        <translation>天文</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>时长</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Match playlist length</source>
        <translation>匹配播放列表长度</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1和%2</translation>
    </message>
    <message>
        <source>Invalid recurrence</source>
        <translation>重复规则无效</translation>
    </message>
    <message>
        <source>Every day</source>
        <translation>每天</translation>
    </message>
    <message>
        <source>Every %1 days</source>
        <translation>每 %1 天</translation>
    </message>
    <message>
        <source>Every %1</source>
        <translation>每%1</translation>
    </message>
    <message>
        <source>On the %1 %2 of every month</source>
        <translation>每月的%1%2</translation>
    </message>
    <message>
        <source>On day %1 of every month</source>
        <translation>每月第 %1 天</translation>
    </message>
    <message>
        <source>Every year</source>
        <translation>每年</translation>
    </message>
    <message>
        <source>No repeat</source>
        <translation>不重复</translation>
    </message>
    <message>
        <source>Invalid recurrence: choose at least one day of the week.</source>
        <translation>重复规则无效：请至少选择一周中的一天。</translation>
    </message>
    <message>
        <source>Invalid recurrence: choose at least one week and one day.</source>
        <translation>重复规则无效：请至少选择一周和一天。</translation>
    </message>
    <message>
        <source>Invalid recurrence: choose a day from 1 to 31.</source>
        <translation>重复规则无效：请选择 1 到 31 之间的一天。</translation>
    </message>
    <message>
        <source>Invalid recurrence: it matches no date.</source>
        <translation>重复规则无效：它不匹配任何日期。</translation>
    </message>
    <message>
        <source>Set schedule end time</source>
        <translation>设置日程结束时间</translation>
    </message>
    <message>
        <source>Set schedule duration</source>
        <translation>设置日程时长</translation>
    </message>
    <message>
        <source>Set schedule astronomical end</source>
        <translation>设置日程天文结束</translation>
    </message>
    <message>
        <source>Set recurrence end date</source>
        <translation>设置重复结束日期</translation>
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
        <translation>还有 %1 项</translation>
    </message>
</context>
<context>
    <name>ScheduleItemEditor</name>
    <message>
        <source>Schedule</source>
        <translation>日程</translation>
    </message>
    <message>
        <source>Scheduled Event Editor</source>
        <translation>计划事件编辑器</translation>
    </message>
    <message>
        <source>&lt; Back</source>
        <translation>&lt; 返回</translation>
    </message>
    <message>
        <source>Are you sure you want to discard your changes?</source>
        <translation>确定要放弃您的更改吗？</translation>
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
        <translation>今天</translation>
    </message>
    <message>
        <source>7-day</source>
        <translation>7 天</translation>
    </message>
    <message>
        <source>4-week</source>
        <translation>4 周</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>月</translation>
    </message>
    <message>
        <source>Previous week</source>
        <translation>上一周</translation>
    </message>
    <message>
        <source>Previous month</source>
        <translation>上个月</translation>
    </message>
    <message>
        <source>Previous four weeks</source>
        <translation>前四周</translation>
    </message>
    <message>
        <source>Next week</source>
        <translation>下一周</translation>
    </message>
    <message>
        <source>Next month</source>
        <translation>下个月</translation>
    </message>
    <message>
        <source>Next four weeks</source>
        <translation>后四周</translation>
    </message>
    <message>
        <source>Previous day</source>
        <translation>前一天</translation>
    </message>
    <message>
        <source>Show today</source>
        <translation>显示今天</translation>
    </message>
    <message>
        <source>Next day</source>
        <translation>后一天</translation>
    </message>
    <message>
        <source>Remove events in range...</source>
        <translation>删除范围内的事件...</translation>
    </message>
    <message>
        <source>Schedule - Read Only</source>
        <translation>日程 - 只读</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>日程</translation>
    </message>
</context>
<context>
    <name>Scheduling</name>
    <message>
        <source>Duration</source>
        <translation>时长</translation>
    </message>
    <message>
        <source>Date and Time</source>
        <translation>日期和时间</translation>
    </message>
    <message>
        <source>Astronomical Event</source>
        <translation>天文事件</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>First</source>
        <translation>第一个</translation>
    </message>
    <message>
        <source>Second</source>
        <translation>第二个</translation>
    </message>
    <message>
        <source>Third</source>
        <translation>第三个</translation>
    </message>
    <message>
        <source>Fourth</source>
        <translation>第四个</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>最后一个</translation>
    </message>
    <message>
        <source>Once</source>
        <translation>一次</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>每天</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>每周</translation>
    </message>
    <message>
        <source>Monthly (by day)</source>
        <translation>每月（按星期）</translation>
    </message>
    <message>
        <source>Monthly (by date)</source>
        <translation>每月（按日期）</translation>
    </message>
    <message>
        <source>Yearly</source>
        <translation>每年</translation>
    </message>
    <message>
        <source>Yearly (by date)</source>
        <translation>每年（按日期）</translation>
    </message>
    <message>
        <source>Yearly (by day)</source>
        <translation>每年（按星期）</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>Number of times</source>
        <translation>次数</translation>
    </message>
    <message>
        <source>Recur forever</source>
        <translation>永久重复</translation>
    </message>
</context>
<context>
    <name>SkinProperties</name>
    <message>
        <source>Gradient top colour</source>
        <translation>渐变顶部颜色</translation>
    </message>
    <message>
        <source>Gradient top position</source>
        <translation>渐变顶部位置</translation>
    </message>
    <message>
        <source>Gradient bottom colour</source>
        <translation>渐变底部颜色</translation>
    </message>
    <message>
        <source>Gradient bottom position</source>
        <translation>渐变底部位置</translation>
    </message>
    <message>
        <source>Border colour</source>
        <translation>边框颜色</translation>
    </message>
    <message>
        <source>Border width</source>
        <translation>边框宽度</translation>
    </message>
    <message>
        <source>Corner radius</source>
        <translation>圆角半径</translation>
    </message>
    <message>
        <source>Bold text</source>
        <translation>粗体文本</translation>
    </message>
    <message>
        <source>Italic text</source>
        <translation>斜体文本</translation>
    </message>
    <message>
        <source>Font family</source>
        <translation>字体系列</translation>
    </message>
    <message>
        <source>Text colour</source>
        <translation>文本颜色</translation>
    </message>
    <message>
        <source>Background image</source>
        <translation>背景图像</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Opacity start value</source>
        <translation>不透明度起始值</translation>
    </message>
    <message>
        <source>Opacity stop value</source>
        <translation>不透明度结束值</translation>
    </message>
    <message>
        <source>Opacity animated</source>
        <translation>不透明度动画</translation>
    </message>
    <message>
        <source>Opacity animation period</source>
        <translation>不透明度动画周期</translation>
    </message>
    <message>
        <source>Gradient top colour (pressed)</source>
        <translation>渐变顶部颜色（按下）</translation>
    </message>
    <message>
        <source>Gradient bottom colour (pressed)</source>
        <translation>渐变底部颜色（按下）</translation>
    </message>
    <message>
        <source>Border colour (pressed)</source>
        <translation>边框颜色（按下）</translation>
    </message>
    <message>
        <source>Text colour (pressed)</source>
        <translation>文本颜色（按下）</translation>
    </message>
    <message>
        <source>Background image (pressed)</source>
        <translation>背景图像（按下）</translation>
    </message>
    <message>
        <source>Track gradient top colour</source>
        <translation>轨道渐变顶部颜色</translation>
    </message>
    <message>
        <source>Track gradient bottom colour</source>
        <translation>轨道渐变底部颜色</translation>
    </message>
    <message>
        <source>Track opacity</source>
        <translation>轨道不透明度</translation>
    </message>
    <message>
        <source>Track border colour</source>
        <translation>轨道边框颜色</translation>
    </message>
    <message>
        <source>Track border width</source>
        <translation>轨道边框宽度</translation>
    </message>
    <message>
        <source>Handle gradient top colour</source>
        <translation>滑块渐变顶部颜色</translation>
    </message>
    <message>
        <source>Handle gradient top position</source>
        <translation>滑块渐变顶部位置</translation>
    </message>
    <message>
        <source>Handle gradient bottom colour</source>
        <translation>滑块渐变底部颜色</translation>
    </message>
    <message>
        <source>Handle gradient bottom position</source>
        <translation>滑块渐变底部位置</translation>
    </message>
    <message>
        <source>Handle opacity</source>
        <translation>滑块不透明度</translation>
    </message>
    <message>
        <source>Handle border colour</source>
        <translation>滑块边框颜色</translation>
    </message>
    <message>
        <source>Handle border width</source>
        <translation>滑块边框宽度</translation>
    </message>
    <message>
        <source>Track radius</source>
        <translation>轨道半径</translation>
    </message>
    <message>
        <source>Handle radius</source>
        <translation>滑块半径</translation>
    </message>
    <message>
        <source>Caption bold text</source>
        <translation>标题粗体文本</translation>
    </message>
    <message>
        <source>Caption italic text</source>
        <translation>标题斜体文本</translation>
    </message>
    <message>
        <source>Caption font family</source>
        <translation>标题字体系列</translation>
    </message>
    <message>
        <source>Caption text colour</source>
        <translation>标题文本颜色</translation>
    </message>
    <message>
        <source>Value bold text</source>
        <translation>数值粗体文本</translation>
    </message>
    <message>
        <source>Value italic text</source>
        <translation>数值斜体文本</translation>
    </message>
    <message>
        <source>Value font family</source>
        <translation>数值字体系列</translation>
    </message>
    <message>
        <source>Value text colour</source>
        <translation>数值文本颜色</translation>
    </message>
    <message>
        <source>Text background colour</source>
        <translation>文本背景颜色</translation>
    </message>
    <message>
        <source>Text background opacity</source>
        <translation>文本背景不透明度</translation>
    </message>
    <message>
        <source>Text background radius</source>
        <translation>文本背景半径</translation>
    </message>
    <message>
        <source>Text shadow</source>
        <translation>文本阴影</translation>
    </message>
    <message>
        <source>Text shadow colour</source>
        <translation>文本阴影颜色</translation>
    </message>
    <message>
        <source>Handle gradient top colour (pressed)</source>
        <translation>滑块渐变顶部颜色（按下）</translation>
    </message>
    <message>
        <source>Handle gradient bottom colour (pressed)</source>
        <translation>滑块渐变底部颜色（按下）</translation>
    </message>
    <message>
        <source>Handle border colour (pressed)</source>
        <translation>滑块边框颜色（按下）</translation>
    </message>
    <message>
        <source>Background radius</source>
        <translation>背景半径</translation>
    </message>
    <message>
        <source>Background colour</source>
        <translation>背景颜色</translation>
    </message>
    <message>
        <source>Background opacity</source>
        <translation>背景不透明度</translation>
    </message>
    <message>
        <source>Display radius</source>
        <translation>显示区半径</translation>
    </message>
    <message>
        <source>Display border width</source>
        <translation>显示区边框宽度</translation>
    </message>
    <message>
        <source>Display border colour</source>
        <translation>显示区边框颜色</translation>
    </message>
    <message>
        <source>Display gradient top colour</source>
        <translation>显示区渐变顶部颜色</translation>
    </message>
    <message>
        <source>Display gradient top position</source>
        <translation>显示区渐变顶部位置</translation>
    </message>
    <message>
        <source>Display gradient bottom colour</source>
        <translation>显示区渐变底部颜色</translation>
    </message>
    <message>
        <source>Display gradient bottom position</source>
        <translation>显示区渐变底部位置</translation>
    </message>
    <message>
        <source>Display opacity</source>
        <translation>显示区不透明度</translation>
    </message>
    <message>
        <source>Display text colour</source>
        <translation>显示区文本颜色</translation>
    </message>
    <message>
        <source>Display text style colour</source>
        <translation>显示区文本样式颜色</translation>
    </message>
    <message>
        <source>Display bold text</source>
        <translation>显示区粗体文本</translation>
    </message>
    <message>
        <source>Display italic text</source>
        <translation>显示区斜体文本</translation>
    </message>
    <message>
        <source>Display font family</source>
        <translation>显示区字体系列</translation>
    </message>
    <message>
        <source>Button radius</source>
        <translation>按钮半径</translation>
    </message>
    <message>
        <source>Button border width</source>
        <translation>按钮边框宽度</translation>
    </message>
    <message>
        <source>Button border colour</source>
        <translation>按钮边框颜色</translation>
    </message>
    <message>
        <source>Button gradient top colour</source>
        <translation>按钮渐变顶部颜色</translation>
    </message>
    <message>
        <source>Button gradient top position</source>
        <translation>按钮渐变顶部位置</translation>
    </message>
    <message>
        <source>Button gradient bottom colour</source>
        <translation>按钮渐变底部颜色</translation>
    </message>
    <message>
        <source>Button gradient bottom position</source>
        <translation>按钮渐变底部位置</translation>
    </message>
    <message>
        <source>Button opacity</source>
        <translation>按钮不透明度</translation>
    </message>
    <message>
        <source>Button text colour</source>
        <translation>按钮文本颜色</translation>
    </message>
    <message>
        <source>Button text style colour</source>
        <translation>按钮文本样式颜色</translation>
    </message>
    <message>
        <source>Button bold text</source>
        <translation>按钮粗体文本</translation>
    </message>
    <message>
        <source>Button italic text</source>
        <translation>按钮斜体文本</translation>
    </message>
    <message>
        <source>Button font family</source>
        <translation>按钮字体系列</translation>
    </message>
    <message>
        <source>Button gradient top colour (pressed)</source>
        <translation>按钮渐变顶部颜色（按下）</translation>
    </message>
    <message>
        <source>Button gradient bottom colour (pressed)</source>
        <translation>按钮渐变底部颜色（按下）</translation>
    </message>
    <message>
        <source>Background Opacity</source>
        <translation>背景不透明度</translation>
    </message>
    <message>
        <source>Face image</source>
        <translation>表盘图像</translation>
    </message>
    <message>
        <source>Hour hand image</source>
        <translation>时针图像</translation>
    </message>
    <message>
        <source>Minute hand image</source>
        <translation>分针图像</translation>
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
        <translation>无法列出 %1 的内容</translation>
    </message>
    <message>
        <source>Cannot read %1/%2</source>
        <translation>无法读取 %1/%2</translation>
    </message>
    <message>
        <source>Cannot make a folder for %1/%2</source>
        <translation>无法为 %1/%2 创建文件夹</translation>
    </message>
    <message>
        <source>Cannot open %1/%2</source>
        <translation>无法打开 %1/%2</translation>
    </message>
    <message>
        <source>Cannot carry %1/%2 over</source>
        <translation>无法沿用 %1/%2</translation>
    </message>
    <message>
        <source>Cannot create a file beside %1</source>
        <translation>无法在 %1 旁边创建文件</translation>
    </message>
    <message>
        <source>Nothing is being written</source>
        <translation>没有正在写入的内容</translation>
    </message>
    <message>
        <source>Cannot write %1</source>
        <translation>无法写入 %1</translation>
    </message>
    <message>
        <source>Cannot replace %1</source>
        <translation>无法替换 %1</translation>
    </message>
    <message>
        <source>Cannot flush the folder of %1</source>
        <translation>无法将 %1 所在的文件夹写入磁盘</translation>
    </message>
    <message>
        <source>Cannot make a folder beside %1</source>
        <translation>无法在 %1 旁边创建文件夹</translation>
    </message>
    <message>
        <source>Cannot open %1</source>
        <translation>无法打开 %1</translation>
    </message>
    <message>
        <source>Cannot flush %1</source>
        <translation>无法将 %1 写入磁盘</translation>
    </message>
    <message>
        <source>Cannot move %1 into place</source>
        <translation>无法将 %1 移到位</translation>
    </message>
    <message>
        <source>Cannot move %1 aside</source>
        <translation>无法将 %1 移开</translation>
    </message>
    <message>
        <source>Cannot switch %1 to its new contents</source>
        <translation>无法将 %1 切换为新内容</translation>
    </message>
</context>
<context>
    <name>Stream</name>
    <message>
        <source>Unable to look at file</source>
        <translation>无法查看文件</translation>
    </message>
    <message>
        <source>Error reading from file</source>
        <translation>读取文件时出错</translation>
    </message>
    <message>
        <source>a stored value is corrupt</source>
        <translation>保存的值已损坏</translation>
    </message>
    <message>
        <source>Unable to open file</source>
        <translation>无法打开文件</translation>
    </message>
    <message>
        <source>Error writing to file</source>
        <translation>写入文件时出错</translation>
    </message>
    <message>
        <source>Unable to open file, file doesn&apos;t exist</source>
        <translation>无法打开文件，文件不存在</translation>
    </message>
    <message>
        <source>Error file not in valid format</source>
        <translation>错误： 文件格式无效</translation>
    </message>
    <message>
        <source>Error reading file header</source>
        <translation>读取文件头时出错</translation>
    </message>
    <message>
        <source>a text of odd length %1</source>
        <translation>长度为奇数 %1 的文本</translation>
    </message>
    <message>
        <source>values nested deeper than any save writes them</source>
        <translation>值的嵌套深度超过了任何保存所写入的深度</translation>
    </message>
    <message>
        <source>a stored value of type %1, which no record holds</source>
        <translation>类型为 %1 的保存值，没有任何记录包含此类型</translation>
    </message>
    <message>
        <source>a stored value too large for memory</source>
        <translation>保存的值太大，内存无法容纳</translation>
    </message>
    <message>
        <source>Tag mismatch when trying to read opening tag %1</source>
        <translation>读取起始标记 %1 时标记不匹配</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>Not enough memory to read the file</source>
        <translation>内存不足，无法读取文件</translation>
    </message>
    <message>
        <source>Unable to create folder</source>
        <translation>无法创建文件夹</translation>
    </message>
    <message>
        <source>Error reading from file: it changed while it was read</source>
        <translation>读取文件时出错： 文件在读取过程中发生了变化</translation>
    </message>
    <message>
        <source>Record of type %1 does not belong in array &quot;%2&quot;</source>
        <translation>类型为 %1 的记录不属于数组“%2”</translation>
    </message>
    <message>
        <source>Unable to open file, not a regular file</source>
        <translation>无法打开文件，不是普通文件</translation>
    </message>
    <message>
        <source>File %1 holds %2 bytes, more than the %3 it may plausibly hold</source>
        <translation>文件 %1 有 %2 字节，超过了其合理大小 %3</translation>
    </message>
    <message>
        <source>File %1 has holes in it: no save writes such a file</source>
        <translation>文件 %1 中有空洞： 任何保存都不会写出这样的文件</translation>
    </message>
    <message>
        <source>records nested deeper than any save writes them</source>
        <translation>记录的嵌套深度超过了任何保存所写入的深度</translation>
    </message>
    <message>
        <source>Unexpected type %1 in stream</source>
        <translation>数据流中出现意外的类型 %1</translation>
    </message>
    <message>
        <source>Array length mismatch</source>
        <translation>数组长度不匹配</translation>
    </message>
    <message>
        <source>the file ends before the data it announces</source>
        <translation>文件在其声明的数据之前就结束了</translation>
    </message>
    <message>
        <source>a stored count of %1 is more than the %2 bytes left can hold</source>
        <translation>保存的数量 %1 超过了剩余 %2 字节所能容纳的</translation>
    </message>
    <message>
        <source>%1 (a value of %2 bytes, %3 left)</source>
        <translation>%1（值为 %2 字节，剩余 %3 字节）</translation>
    </message>
    <message>
        <source>the stream is not open</source>
        <translation>数据流未打开</translation>
    </message>
    <message>
        <source>the text %1 where %2 was expected</source>
        <translation>在应为 %2 的位置出现文本 %1</translation>
    </message>
    <message>
        <source>the text %1 where %2 numbers were expected</source>
        <translation>在应为 %2 个数字的位置出现文本 %1</translation>
    </message>
    <message>
        <source>Type code %1 does not belong to element %2</source>
        <translation>类型代码 %1 不属于元素 %2</translation>
    </message>
    <message>
        <source>nothing to read from</source>
        <translation>没有可读取的内容</translation>
    </message>
    <message>
        <source>Error file version information not present</source>
        <translation>错误： 缺少文件版本信息</translation>
    </message>
    <message>
        <source>a date and time of the unknown kind %1</source>
        <translation>未知类型的日期时间 %1</translation>
    </message>
    <message>
        <source>%1 raw bytes where %2 were expected</source>
        <translation>在应为 %2 字节的位置出现 %1 字节原始数据</translation>
    </message>
    <message>
        <source>Not a readable file</source>
        <translation>不是可读取的文件</translation>
    </message>
    <message>
        <source>it holds %1 records; the array has room for %2</source>
        <translation>其中有 %1 条记录；数组只能容纳 %2 条</translation>
    </message>
</context>
<context>
    <name>SyncServer</name>
    <message>
        <source>Failed to start the sync server.</source>
        <translation>无法启动同步服务器。</translation>
    </message>
    <message>
        <source>Please check if any other applications are using port %1 or
change the port configured for the sync server in Preferences.</source>
        <translation>请检查是否有其他应用程序正在使用端口 %1，
或在首选项中更改同步服务器的端口。</translation>
    </message>
    <message>
        <source>No location is open to serve.</source>
        <translation>没有可提供服务的已打开场所。</translation>
    </message>
    <message>
        <source>Port %1 could not be opened on %2.</source>
        <translation>无法在 %2 上打开端口 %1。</translation>
    </message>
    <message>
        <source>Its request handlers could not be installed.</source>
        <translation>无法安装其请求处理程序。</translation>
    </message>
    <message>
        <source>Its private socket could not be made.</source>
        <translation>无法创建其私有套接字。</translation>
    </message>
    <message>
        <source>The sync server is not running.</source>
        <translation>同步服务器未运行。</translation>
    </message>
    <message>
        <source>Only IPv4 addresses can be served.</source>
        <translation>仅支持 IPv4 地址。</translation>
    </message>
    <message>
        <source>%1: the program has as many files and connections open as its limit of %2 open files allows. Raise the limit (ulimit -n) or close some of them, then start the sync server again.</source>
        <translation>%1：程序打开的文件和连接数已达到其打开文件数上限 %2。请提高上限 (ulimit -n) 或关闭其中一些，然后重新启动同步服务器。</translation>
    </message>
    <message>
        <source>%1: the program has as many files and connections open as its limit of open files allows. Raise the limit (ulimit -n) or close some of them, then start the sync server again.</source>
        <translation>%1：程序打开的文件和连接数已达到其打开文件数上限。请提高上限 (ulimit -n) 或关闭其中一些，然后重新启动同步服务器。</translation>
    </message>
    <message>
        <source>%1: the system has as many files open as its limit allows. Close other programs or raise the system&apos;s limit of open files, then start the sync server again.</source>
        <translation>%1：系统打开的文件数已达到其上限。请关闭其他程序或提高系统的打开文件数上限，然后重新启动同步服务器。</translation>
    </message>
</context>
<context>
    <name>TagSet::Type</name>
    <message>
        <source>Occupancy</source>
        <translation>占用情况</translation>
    </message>
    <message>
        <source>Day or night</source>
        <translation>白天或夜晚</translation>
    </message>
    <message>
        <source>24-hour rhythm</source>
        <translation>24 小时节律</translation>
    </message>
    <message>
        <source>Type of day</source>
        <translation>日期类型</translation>
    </message>
    <message>
        <source>Opening times</source>
        <translation>开放时间</translation>
    </message>
    <message>
        <source>Emergency</source>
        <translation>紧急情况</translation>
    </message>
    <message>
        <source>Season</source>
        <translation>季节</translation>
    </message>
    <message>
        <source>Daylight</source>
        <translation>日光</translation>
    </message>
    <message>
        <source>Rotary dial</source>
        <translation>旋转拨盘</translation>
    </message>
    <message>
        <source>Zephra Output</source>
        <translation>Zephra 输出</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
</context>
<context>
    <name>Talvik</name>
    <message>
        <source>Overwrite</source>
        <translation>覆盖</translation>
    </message>
    <message>
        <source>%1 already exists.</source>
        <translation>%1 已存在。</translation>
    </message>
    <message>
        <source>Do you want to overwrite it?</source>
        <translation>是否覆盖？</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>跳过</translation>
    </message>
</context>
<context>
    <name>Talvik::AbstractViewTabBar</name>
    <message>
        <source>Open %1 in a new window</source>
        <translation>在新窗口中打开 %1</translation>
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
        <translation>调色板</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Save to palette</source>
        <translation>保存到调色板</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Edit palette</source>
        <translation>编辑调色板</translation>
    </message>
</context>
<context>
    <name>Talvik::ColourPickerDialog</name>
    <message>
        <source>Colour Picker</source>
        <translation>颜色选择器</translation>
    </message>
</context>
<context>
    <name>Talvik::LaunchDialog</name>
    <message>
        <source>New...</source>
        <translation>新建...</translation>
    </message>
    <message>
        <source>Open...</source>
        <translation>打开...</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Create a new file</source>
        <translation>创建新文件</translation>
    </message>
    <message>
        <source>Browse for an existing file</source>
        <translation>浏览现有文件</translation>
    </message>
    <message>
        <source>Close the application</source>
        <translation>关闭应用程序</translation>
    </message>
    <message>
        <source>Browse for an existing file...</source>
        <translation>浏览现有文件...</translation>
    </message>
    <message>
        <source>Remove from list</source>
        <translation>从列表中移除</translation>
    </message>
</context>
<context>
    <name>Talvik::PasswordWidget</name>
    <message>
        <source>Hide password</source>
        <translation>隐藏密码</translation>
    </message>
    <message>
        <source>Show password</source>
        <translation>显示密码</translation>
    </message>
</context>
<context>
    <name>Talvik::PlanMinimap</name>
    <message>
        <source>Zoom level</source>
        <translation>缩放级别</translation>
    </message>
</context>
<context>
    <name>Talvik::PlanTransformController</name>
    <message>
        <source>Zoom In</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>Zoom Actual</source>
        <translation>实际大小</translation>
    </message>
    <message>
        <source>Scroll Drag</source>
        <translation>拖动滚动</translation>
    </message>
</context>
<context>
    <name>Talvik::PlanView</name>
    <message>
        <source>Zoom To Fit</source>
        <translation>缩放以适应</translation>
    </message>
    <message>
        <source>Show Minimap</source>
        <translation>显示小地图</translation>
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
        <translation>自动加载倒计时</translation>
    </message>
</context>
<context>
    <name>Talvik::SearchField</name>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
</context>
<context>
    <name>Talvik::TalvikSlider</name>
    <message>
        <source>Double-click handle for default value. Hold Alt to disable snapping to default value.</source>
        <translation>双击滑块可恢复默认值。按住 Alt 键可禁用对齐默认值。</translation>
    </message>
</context>
<context>
    <name>TalvikApp</name>
    <message>
        <source>INVALID</source>
        <translation>无效</translation>
    </message>
    <message>
        <source>Edit error</source>
        <translation>编辑错误</translation>
    </message>
    <message>
        <source>An internal error occurred when editing via %1</source>
        <translation>通过 %1 编辑时发生内部错误</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>首选项...</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>New Project...</source>
        <translation>新建项目...</translation>
    </message>
    <message>
        <source>Open Project...</source>
        <translation>打开项目...</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>保存项目</translation>
    </message>
    <message>
        <source>Save Project As New...</source>
        <translation>将项目另存为新项目...</translation>
    </message>
    <message>
        <source>Archive Project</source>
        <translation>归档项目</translation>
    </message>
    <message>
        <source>Close Project</source>
        <translation>关闭项目</translation>
    </message>
    <message>
        <source>Choose a project to open</source>
        <translation>选择要打开的项目</translation>
    </message>
    <message>
        <source>New project</source>
        <translation>新项目</translation>
    </message>
    <message>
        <source>Open project</source>
        <translation>打开项目</translation>
    </message>
    <message>
        <source>Failed to create the project</source>
        <translation>无法创建项目</translation>
    </message>
    <message>
        <source>Failed to open the project</source>
        <translation>无法打开项目</translation>
    </message>
    <message>
        <source>Cannot open the project</source>
        <translation>不能打开项目</translation>
    </message>
    <message>
        <source>The project %2 was saved in a newer version of %1.</source>
        <translation>项目 %2 是用较新版本的 %1 保存的。</translation>
    </message>
    <message>
        <source>There was an error detected while validating the project.</source>
        <translation>验证项目时检测到错误。</translation>
    </message>
    <message>
        <source>An error occurred while opening the project.</source>
        <translation>打开项目时出错。</translation>
    </message>
    <message>
        <source>Closing previous project...</source>
        <translation>正在关闭上一个项目...</translation>
    </message>
    <message>
        <source>Choose a location for the project</source>
        <translation>为项目选择位置</translation>
    </message>
    <message>
        <source>Failed to save project</source>
        <translation>无法保存项目</translation>
    </message>
    <message>
        <source>There was an error when saving the project.</source>
        <translation>保存项目时出错。</translation>
    </message>
    <message>
        <source>Choose a location for the archive</source>
        <translation>为归档选择位置</translation>
    </message>
    <message>
        <source>Project archives</source>
        <translation>项目归档</translation>
    </message>
    <message>
        <source>Project is modified</source>
        <translation>项目已修改</translation>
    </message>
    <message>
        <source>The project is modified. Do you want to save changes?</source>
        <translation>项目已修改。是否保存更改？</translation>
    </message>
    <message>
        <source>Revert project</source>
        <translation>还原项目</translation>
    </message>
    <message>
        <source>The project, %1, is already open. Do you want to lose any changes and revert to the saved version?</source>
        <translation>项目 %1 已经打开。是否放弃所有更改并还原到已保存的版本？</translation>
    </message>
    <message>
        <source>The project %1 was last saved in an old software version (%2).</source>
        <translation>项目 %1 上次是用旧版软件 (%2) 保存的。</translation>
    </message>
    <message>
        <source>Saving project data...</source>
        <translation>正在保存项目数据...</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Database %1 Array %2 Object %3</source>
        <translation>数据库 %1 数组 %2 对象 %3</translation>
    </message>
    <message>
        <source>Expanding file...</source>
        <translation>正在解压文件...</translation>
    </message>
    <message>
        <source>Opening database...</source>
        <translation>正在打开数据库...</translation>
    </message>
    <message>
        <source>You must use version %1 or later to open it.</source>
        <translation>必须使用 %1 或更高版本才能打开它。</translation>
    </message>
    <message>
        <source>Save a backup</source>
        <translation>保存备份</translation>
    </message>
    <message>
        <source>Do you want to save a backup of the current file before making any changes?</source>
        <translation>是否在进行任何更改之前保存当前文件的备份？</translation>
    </message>
    <message>
        <source>Failed to save the backup %1</source>
        <translation>无法保存备份 %1</translation>
    </message>
    <message>
        <source>The file could not be written.</source>
        <translation>无法写入该文件。</translation>
    </message>
    <message>
        <source>its data is damaged (array %1: %2)</source>
        <translation>其数据已损坏（数组 %1：%2）</translation>
    </message>
    <message>
        <source>its data is damaged (%1)</source>
        <translation>其数据已损坏(%1)</translation>
    </message>
    <message>
        <source>its data could not be read</source>
        <translation>无法读取其数据</translation>
    </message>
    <message>
        <source>%1 in array %2</source>
        <translation>数组 %2 中的 %1</translation>
    </message>
    <message>
        <source>Restore a backup of the file and open that instead.</source>
        <translation>请恢复该文件的备份并改为打开备份。</translation>
    </message>
    <message>
        <source>Open its newest backup, %1, instead.</source>
        <translation>请改为打开其最新备份 %1。</translation>
    </message>
    <message>
        <source>Check that the disk has room and try again.</source>
        <translation>请检查磁盘是否有空间，然后重试。</translation>
    </message>
    <message>
        <source>Check that %1 can be written and that the disk has room.</source>
        <translation>请检查 %1 是否可写以及磁盘是否有空间。</translation>
    </message>
    <message>
        <source>the file does not exist</source>
        <translation>文件不存在</translation>
    </message>
    <message>
        <source>It may have been moved, renamed or deleted; choose it again with Open.</source>
        <translation>它可能已被移动、重命名或删除；请使用&quot;打开&quot;重新选择它。</translation>
    </message>
    <message>
        <source>the file could not be unpacked</source>
        <translation>无法解压该文件</translation>
    </message>
    <message>
        <source>Check that the file can be read and that the disk has room, or restore a backup of the file.</source>
        <translation>请检查该文件是否可读以及磁盘是否有空间，或恢复该文件的备份。</translation>
    </message>
    <message>
        <source>Check that %1 can be written and that the disk has room, or save to another folder with Save As.</source>
        <translation>请检查 %1 是否可写以及磁盘是否有空间，或使用&quot;另存为&quot;保存到其他文件夹。</translation>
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
        <translation>程序打开的文件和连接已达到系统允许的上限；请在使用中的数量减少后重试。</translation>
    </message>
    <message>
        <source>The changes saved automatically in %1 can&apos;t be recovered; the file opens as it was last saved.</source>
        <translation>%1 中自动保存的更改无法恢复；文件将按上次保存时的状态打开。</translation>
    </message>
    <message>
        <source>The project stays open in the other instance.</source>
        <translation>该项目仍在另一个实例中打开。</translation>
    </message>
    <message>
        <source>The work saved automatically in %1 could not be opened now: %2; it stays for the next open.</source>
        <translation>自动保存在 %1 中的工作现在无法打开：%2；它将保留到下次打开。</translation>
    </message>
    <message>
        <source>Its working folder is left as it is; open it again once the cause is gone, or close the location in the instance that holds it.</source>
        <translation>其工作文件夹保持原样；请在原因消除后再次打开，或在持有该场所的实例中关闭它。</translation>
    </message>
    <message>
        <source>The lock that another instance held on it was broken; that instance may still be running.</source>
        <translation>另一个实例持有的锁已被解除；该实例可能仍在运行。</translation>
    </message>
    <message>
        <source>The lock that another instance held on %1 was broken, and the location opens here. If it is still open in the other instance, close it there without saving.</source>
        <translation>另一个实例在 %1 上持有的锁已被解除，场所将在此处打开。如果它仍在另一个实例中打开，请在那里不保存地关闭它。</translation>
    </message>
    <message>
        <source>Open it again once the cause is gone.</source>
        <translation>请在原因消除后再次打开。</translation>
    </message>
    <message>
        <source>Close other programs and open it again.</source>
        <translation>请关闭其他程序后再次打开。</translation>
    </message>
    <message>
        <source>It was left as it is. Make it writable and save again, or save under another name with Save As.</source>
        <translation>文件保持原样。请将其设为可写后再次保存，或使用&quot;另存为&quot;以其他名称保存。</translation>
    </message>
    <message>
        <source>the file is read-only</source>
        <translation>文件为只读</translation>
    </message>
    <message>
        <source>Make room on that disk and save again, or save to another disk with Save As.</source>
        <translation>请在该磁盘上腾出空间后再次保存，或使用“另存为”保存到其他磁盘。</translation>
    </message>
    <message>
        <source>Make room on that disk and save again.</source>
        <translation>请在该磁盘上腾出空间后再次保存。</translation>
    </message>
</context>
<context>
    <name>Tamsel::TamselTabBar</name>
    <message>
        <source>Close Other Tabs</source>
        <translation>关闭其他标签页</translation>
    </message>
    <message>
        <source>Close All</source>
        <translation>全部关闭</translation>
    </message>
</context>
<context>
    <name>Trigger</name>
    <message>
        <source>Any controller</source>
        <translation>任意控制器</translation>
    </message>
    <message>
        <source>Controller %1</source>
        <translation>控制器 %1</translation>
    </message>
    <message>
        <source>Trigger %1</source>
        <translation>触发器 %1</translation>
    </message>
</context>
<context>
    <name>TriggerCondition</name>
    <message>
        <source>Controller %1</source>
        <translation>控制器 %1</translation>
    </message>
</context>
<context>
    <name>UndoController</name>
    <message>
        <source>Undo </source>
        <translation>撤消 </translation>
    </message>
    <message>
        <source>Redo </source>
        <translation>重做 </translation>
    </message>
    <message>
        <source>%1 is not open to the logged-in user.</source>
        <translation>%1 不对当前登录的用户开放。</translation>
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
        <translation>应用</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Are you sure you want to discard your changes?</source>
        <translation>确定要放弃您的更改吗？</translation>
    </message>
</context>
<context>
    <name>UserSettingsDialog</name>
    <message>
        <source>Username</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Access level</source>
        <translation>访问级别</translation>
    </message>
    <message>
        <source>Change password</source>
        <translation>更改密码</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
    <message>
        <source>Edit User</source>
        <translation>编辑用户</translation>
    </message>
    <message>
        <source>New User</source>
        <translation>新建用户</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
</context>
<context>
    <name>ValueOrTextWidget</name>
    <message>
        <source>Value</source>
        <translation>数值</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>文本</translation>
    </message>
    <message>
        <source>Press tab for suggestions...</source>
        <translation>按 Tab 键获取建议...</translation>
    </message>
</context>
<context>
    <name>WorkingFolder</name>
    <message>
        <source>The copy cannot be saved over the location it comes from.</source>
        <translation>不能将副本保存覆盖其来源位置。</translation>
    </message>
    <message>
        <source>The copy could not be packed.</source>
        <translation>无法打包该副本。</translation>
    </message>
    <message>
        <source>Opening %1 was cancelled</source>
        <translation>已取消打开 %1</translation>
    </message>
    <message>
        <source>Failed to save file: %1</source>
        <translation>保存文件失败：%1</translation>
    </message>
    <message>
        <source>File doesn&apos;t exist</source>
        <translation>文件不存在</translation>
    </message>
    <message>
        <source>The lock couldn&apos;t be broken.</source>
        <translation>无法解除锁定。</translation>
    </message>
    <message>
        <source>The record of the last automatic save, %1, cannot be read.</source>
        <translation>无法读取上次自动保存的记录 %1。</translation>
    </message>
    <message>
        <source>Unable to record the working folder&apos;s state in %1</source>
        <translation>无法在 %1 中记录工作文件夹的状态</translation>
    </message>
    <message>
        <source>The lock of the working folder %1 could not be taken: %2</source>
        <translation>无法获取工作文件夹 %1 的锁：%2</translation>
    </message>
    <message>
        <source>The lock couldn&apos;t be broken: the instance that holds it still runs (process %1)</source>
        <translation>无法解除锁：持有它的实例仍在运行（进程 %1）</translation>
    </message>
    <message>
        <source>The lock couldn&apos;t be broken: %1</source>
        <translation>无法解除锁：%1</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>无法读取 %1：%2</translation>
    </message>
    <message>
        <source>Unable to prepare the working folder %1: %2</source>
        <translation>无法准备工作文件夹 %1：%2</translation>
    </message>
    <message>
        <source>The working folder %1 could not be set aside: %2</source>
        <translation>无法将工作文件夹 %1 移到一旁：%2</translation>
    </message>
    <message>
        <source>The working folder %1 cannot be read: %2</source>
        <translation>无法读取工作文件夹 %1：%2</translation>
    </message>
    <message>
        <source>%1 is no folder</source>
        <translation>%1 不是文件夹</translation>
    </message>
    <message>
        <source>The working folder %1 could not be prepared</source>
        <translation>无法准备工作文件夹 %1</translation>
    </message>
    <message>
        <source>another instance holds it, or left it behind where it cannot be removed</source>
        <translation>另一个实例持有它，或留下了无法删除的锁</translation>
    </message>
    <message>
        <source>its lock file could not be written</source>
        <translation>无法写入其锁文件</translation>
    </message>
    <message>
        <source>Unable to create the working folder %1: %2</source>
        <translation>无法创建工作文件夹 %1：%2</translation>
    </message>
    <message>
        <source>Failed to lock the working folder %1: %2</source>
        <translation>无法锁定工作文件夹 %1：%2</translation>
    </message>
</context>
<context>
    <name>parseWildcard</name>
    <message>
        <source>&quot;%1&quot; from &quot;%2&quot; not a valid wildcard type [cCdDxXsS]</source>
        <translation>&quot;%2&quot; 中的 &quot;%1&quot; 不是有效的通配符类型 [cCdDxXsS]</translation>
    </message>
    <message>
        <source>&quot;%1&quot; contains extra wildcard types</source>
        <translation>&quot;%1&quot; 包含多余的通配符类型</translation>
    </message>
    <message>
        <source>&quot;%1&quot; from &quot;%2&quot; not a valid wildcard character</source>
        <translation>&quot;%2&quot; 中的 &quot;%1&quot; 不是有效的通配符字符</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is an incorrectly formatted wildcard</source>
        <translation>&quot;%1&quot; 是格式不正确的通配符</translation>
    </message>
    <message>
        <source>&quot;%1&quot; from &quot;%2&quot; is an invalid variable index</source>
        <translation>&quot;%2&quot; 中的 &quot;%1&quot; 是无效的变量索引</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is an invalid range value</source>
        <translation>&quot;%1&quot; 是无效的范围值</translation>
    </message>
</context>
</TS>
