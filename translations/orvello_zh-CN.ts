<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>EditUsersDialog</name>
    <message>
        <source>Users</source>
        <translation>用户</translation>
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
    <name>IssuesWidgetBase</name>
    <message>
        <source>There are issues that may need resolving to ensure correct behaviour.</source>
        <translation>存在一些可能需要解决的问题,以确保运行正常。</translation>
    </message>
    <message>
        <source>Double-click on an issue to navigate to the affected object.</source>
        <translation>双击某个问题可跳转到受影响的对象。</translation>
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
        <translation>将可访问的首选项恢复为默认设置?</translation>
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
        <translation>更新项目无法撤消,撤消历史记录将被清除。</translation>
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
        <translation>场所已修改。是否保存更改?</translation>
    </message>
    <message>
        <source>Revert location</source>
        <translation>还原场所</translation>
    </message>
    <message>
        <source>The location, %1, is already open. Do you want to lose any changes and revert to the saved version?</source>
        <translation>场所 %1 已经打开。是否放弃所有更改并还原到已保存的版本?</translation>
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
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>This location is protected by user logins.</source>
        <translation>此场所受用户登录保护。</translation>
    </message>
    <message>
        <source>Logging in is not available in this version, so the location cannot be opened.</source>
        <translation>此版本不支持登录,因此无法打开该场所。</translation>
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
        <translation>检测到无效的全景内容。是否删除无效内容并打开文件?</translation>
    </message>
    <message>
        <source>Contents to remove: %1</source>
        <translation>要删除的内容:%1</translation>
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
</context>
<context>
    <name>OrvelloProject</name>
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
        <translation>此场所已在另一个 %1 实例中打开。是否解除锁定?</translation>
    </message>
    <message>
        <source>Only break the lock if you are sure that the location is not in use. Otherwise, this could lead to corruption of the location if another application is editing it.</source>
        <translation>仅当确定该场所未被使用时才解除锁定。否则,如果另一个应用程序正在编辑该场所,可能会导致其损坏。</translation>
    </message>
    <message>
        <source>Break Lock</source>
        <translation>解除锁定</translation>
    </message>
    <message>
        <source>Unrecognised file format</source>
        <translation>无法识别的文件格式</translation>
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
        <translation>请稍候...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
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
请提供电子邮件地址,以便我们就您的反馈与您联系。
如果您不想使用此内置表单,请发送电子邮件至 %2</translation>
    </message>
    <message>
        <source>This copy of %1 was built without the settings for sending feedback, so this form cannot send it.</source>
        <translation>此 %1 副本在构建时未包含发送反馈的设置,因此此表单无法发送反馈。</translation>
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
        <translation>通过以下操作编辑时发生未知错误:</translation>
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
</context>
<context>
    <name>QStyledItemDelegate</name>
    <message>
        <source>Last modified: </source>
        <translation>上次修改:</translation>
    </message>
</context>
<context>
    <name>ScheduleViewWidget</name>
    <message>
        <source>Calendar Locale</source>
        <translation>日历区域</translation>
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
        <translation>是否覆盖?</translation>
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
        <translation>项目已修改。是否保存更改?</translation>
    </message>
    <message>
        <source>Revert project</source>
        <translation>还原项目</translation>
    </message>
    <message>
        <source>The project, %1, is already open. Do you want to lose any changes and revert to the saved version?</source>
        <translation>项目 %1 已经打开。是否放弃所有更改并还原到已保存的版本?</translation>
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
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Save a backup</source>
        <translation>保存备份</translation>
    </message>
    <message>
        <source>Do you want to save a backup of the current file before making any changes?</source>
        <translation>是否在进行任何更改之前保存当前文件的备份?</translation>
    </message>
    <message>
        <source>Failed to save the backup %1</source>
        <translation>无法保存备份 %1</translation>
    </message>
    <message>
        <source>The file could not be written.</source>
        <translation>无法写入该文件。</translation>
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
        <translation>确定要放弃您的更改吗?</translation>
    </message>
</context>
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
</context>
<context>
    <name>WorkingFolder</name>
    <message>
        <source>Failed to save file: %1</source>
        <translation>保存文件失败：%1</translation>
    </message>
    <message>
        <source>Error %1 (%2)</source>
        <translation>错误 %1 (%2)</translation>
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
        <source>Failed to lock the working folder - error %1</source>
        <translation>锁定工作文件夹失败 - 错误 %1</translation>
    </message>
    <message>
        <source>Unable to create working folder - error %1 (%2)</source>
        <translation>无法创建工作文件夹 - 错误 %1 (%2)</translation>
    </message>
</context>
</TS>
