<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Made by the Dravik Studio developers.</source>
        <translation>由 Dravik Studio 开发者制作。</translation>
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
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Dravik Studio</source>
        <translation>Dravik Studio</translation>
    </message>
    <message>
        <source>&lt;span style=&quot;font-size:18pt; color:#00bde3;&quot;&gt;DR&lt;/span&gt;&lt;span style=&quot;font-size:12pt; color:#00bde3;&quot;&gt;AVIK&lt;/span&gt; &lt;span style=&quot;font-size:12pt; color:#f2f2f2;&quot;&gt;Studio&lt;/span&gt;</source>
        <translation>&lt;span style=&quot;font-size:18pt; color:#00bde3;&quot;&gt;DR&lt;/span&gt;&lt;span style=&quot;font-size:12pt; color:#00bde3;&quot;&gt;AVIK&lt;/span&gt; &lt;span style=&quot;font-size:12pt; color:#f2f2f2;&quot;&gt;Studio&lt;/span&gt;</translation>
    </message>
    <message>
        <source>COMMOND</source>
        <translation>命令</translation>
    </message>
    <message>
        <source>TEACHING</source>
        <translation>示教</translation>
    </message>
    <message>
        <source>BLOCKLY</source>
        <translation>积木编程</translation>
    </message>
    <message>
        <source>DRAWING</source>
        <translation>绘图</translation>
    </message>
    <message>
        <source>PYTHON</source>
        <translation>PYTHON</translation>
    </message>
    <message>
        <source>SETTING</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>HOME</source>
        <translation>主页</translation>
    </message>
    <message>
        <source>HELP</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>UNNNECTED</source>
        <translation>未连接</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>固件</translation>
    </message>
    <message>
        <source>Com：</source>
        <translation>端口：</translation>
    </message>
    <message>
        <source>JOINT MODE</source>
        <translation>关节模式</translation>
    </message>
    <message>
        <source>COORD MODE</source>
        <translation>坐标模式</translation>
    </message>
    <message>
        <source>HOMING</source>
        <translation>回零</translation>
    </message>
    <message>
        <source>ZERO POS</source>
        <translation>零位</translation>
    </message>
    <message>
        <source>STOP</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>CONTINUE</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>No machine could be loaded from %1: mode switching and drawing are off.</source>
        <translation>无法从 %1 载入任何机器：模式切换和绘图不可用。</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>消息</translation>
    </message>
    <message>
        <source>Sorry, firmware burning only supports windows system version!</source>
        <translation>抱歉，固件烧录仅支持 Windows 系统版本！</translation>
    </message>
    <message>
        <source>The command %1 is empty in the settings file; nothing was sent.</source>
        <translation>设置文件中的命令 %1 为空；未发送任何内容。</translation>
    </message>
    <message>
        <source>serial settings changed,reconnecting(%1,%2)...</source>
        <translation>串口设置已更改，正在重新连接（%1，%2）...</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>All Files(*.*)</source>
        <translation>所有文件(*.*)</translation>
    </message>
    <message>
        <source>%1 cannot be read; nothing was sent.</source>
        <translation>无法读取 %1；未发送任何内容。</translation>
    </message>
    <message>
        <source>%1, line %2: longer than %3 bytes; this line and the rest of the file were not sent.</source>
        <translation>%1，第 %2 行：超过 %3 字节；此行及文件其余部分未发送。</translation>
    </message>
    <message>
        <source>%1, line %2: not sent; the rest of the file was not sent either.</source>
        <translation>%1，第 %2 行：未发送；文件其余部分也未发送。</translation>
    </message>
    <message>
        <source>CONNECTED</source>
        <translation>已连接</translation>
    </message>
    <message>
        <source>HOMING has waited since %1 for the arm&apos;s reply to &quot;%2&quot;; STOP ends the wait.</source>
        <translation>回零自 %1 起一直在等待机械臂对“%2”的回复；按“停止”可结束等待。</translation>
    </message>
    <message>
        <source>HOMING has waited since %1 for the arm to report &quot;Idle&quot;; STOP ends the wait.</source>
        <translation>回零自 %1 起一直在等待机械臂报告“Idle”；按“停止”可结束等待。</translation>
    </message>
</context>
<context>
    <name>QArm</name>
    <message>
        <source>Gripper</source>
        <translation>夹具</translation>
    </message>
    <message>
        <source>SuctionCup</source>
        <translation>吸盘</translation>
    </message>
    <message>
        <source>On</source>
        <translation>开</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>关</translation>
    </message>
</context>
<context>
    <name>wnd_Introduce</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>WndTeach</name>
    <message>
        <source>The point file %1 has %2 bytes; at most %3 are opened.</source>
        <translation>点文件 %1 有 %2 字节；最多打开 %3 字节。</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>SaveAs</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>Repeat:</source>
        <translation>重复:</translation>
    </message>
    <message>
        <source>0-100</source>
        <translation>0-100</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>运行</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>单步</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Move
up</source>
        <translation>上移</translation>
    </message>
    <message>
        <source>Move
down</source>
        <translation>下移</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Trigger</source>
        <translation>触发</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>值</translation>
    </message>
    <message>
        <source>Accessory</source>
        <translation>附件</translation>
    </message>
    <message>
        <source>Joint1</source>
        <translation>关节1</translation>
    </message>
    <message>
        <source>Joint2</source>
        <translation>关节2</translation>
    </message>
    <message>
        <source>Joint3</source>
        <translation>关节3</translation>
    </message>
    <message>
        <source>Joint4</source>
        <translation>关节4</translation>
    </message>
    <message>
        <source>Joint5</source>
        <translation>关节5</translation>
    </message>
    <message>
        <source>Joint6</source>
        <translation>关节6</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>速度</translation>
    </message>
    <message>
        <source>AccessoryValue</source>
        <translation>附件值</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Slider</source>
        <translation>滑轨</translation>
    </message>
    <message>
        <source>Conveyor</source>
        <translation>传送带</translation>
    </message>
    <message>
        <source>Relative</source>
        <translation>相对位置</translation>
    </message>
    <message>
        <source>Absolute</source>
        <translation>绝对位置</translation>
    </message>
    <message>
        <source>Gripper</source>
        <translation>夹具</translation>
    </message>
    <message>
        <source>SuctionCup</source>
        <translation>吸盘</translation>
    </message>
    <message>
        <source>On</source>
        <translation>开</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>关</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>move value</source>
        <translation>移动值</translation>
    </message>
    <message>
        <source>speed</source>
        <translation>速度</translation>
    </message>
    <message>
        <source>device is not compatible</source>
        <translation>设备不兼容</translation>
    </message>
    <message>
        <source>version is not compatible</source>
        <translation>版本不兼容</translation>
    </message>
    <message>
        <source>running,stop first</source>
        <translation>正在运行，请先停止</translation>
    </message>
    <message>
        <source>running,can not add</source>
        <translation>正在运行，不能添加</translation>
    </message>
    <message>
        <source>running,can not del</source>
        <translation>正在运行，不能删除</translation>
    </message>
    <message>
        <source>running,can not operate</source>
        <translation>正在运行，不能操作</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>Data Files(*.kvd)</source>
        <translation>数据文件(*.kvd)</translation>
    </message>
    <message>
        <source>The file %1 could not be saved.</source>
        <translation>无法保存文件 %1。</translation>
    </message>
    <message>
        <source>The run stopped at row %1: %2</source>
        <translation>运行停止于第 %1 行：%2</translation>
    </message>
    <message>
        <source>the link to the arm was lost</source>
        <translation>与机械臂的连接已断开</translation>
    </message>
    <message>
        <source>the command could not be written to the arm</source>
        <translation>命令无法写入机械臂</translation>
    </message>
    <message>
        <source>Save the point table before New clears it?</source>
        <translation>新建清空点表前是否先保存？</translation>
    </message>
    <message>
        <source>The table has changed since it was last opened or saved.</source>
        <translation>点表自上次打开或保存后已被修改。</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>不保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>未命名</translation>
    </message>
    <message>
        <source>File: %1</source>
        <translation>文件：%1</translation>
    </message>
    <message>
        <source>the teach run</source>
        <translation>示教运行</translation>
    </message>
    <message>
        <source>The arm is busy with %1; stop it before starting another run.</source>
        <translation>机械臂正忙于%1；请先停止它，再开始另一个运行。</translation>
    </message>
    <message>
        <source>The teach run has waited since %1 for the arm&apos;s reply to &quot;%2&quot;; STOP ends the wait.</source>
        <translation>示教运行自 %1 起一直在等待机械臂对“%2”的回复；按“停止”可结束等待。</translation>
    </message>
</context>
<context>
    <name>XmlPanel</name>
    <message>
        <source>—— MOTION CONTROL ——</source>
        <translation>—— 动作控制 ——</translation>
    </message>
    <message>
        <source>Step:</source>
        <translation>步长:</translation>
    </message>
    <message>
        <source>Speed:</source>
        <translation>速度:</translation>
    </message>
    <message>
        <source>Slider:</source>
        <translation>滑轨:</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>直线</translation>
    </message>
    <message>
        <source>Rapid</source>
        <translation>快速</translation>
    </message>
    <message>
        <source>—— END-EFFECTOR CTRL ——</source>
        <translation>—— 末端操作器 ——</translation>
    </message>
    <message>
        <source>Trigger:</source>
        <translation>夹具:</translation>
    </message>
    <message>
        <source>Suction:</source>
        <translation>吸盘:</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>开</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>关</translation>
    </message>
    <message>
        <source>Pen:</source>
        <translation>画笔:</translation>
    </message>
    <message>
        <source>Set Pen Height</source>
        <translation>设置笔高度</translation>
    </message>
    <message>
        <source>panel file could not be read: %1</source>
        <translation>无法读取面板文件：%1</translation>
    </message>
</context>
<context>
    <name>engineermode</name>
    <message>
        <source>engineermode</source>
        <translation>工程模式</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>studio version does not match firmware.</source>
        <translation>软件版本与固件不匹配。</translation>
    </message>
</context>
<context>
    <name>mainpanel</name>
    <message>
        <source>board</source>
        <translation>面板</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Serial port settings </source>
        <translation>串口设置</translation>
    </message>
    <message>
        <source>Port：</source>
        <translation>串口：</translation>
    </message>
    <message>
        <source>BaudRate：</source>
        <translation>波特率：</translation>
    </message>
    <message>
        <source>Drawing settings</source>
        <translation>绘制设置</translation>
    </message>
    <message>
        <source>Speed：</source>
        <translation>速度</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>校准</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>Finsih</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Reset All Settings</source>
        <translation>恢复出厂设置</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英文</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>中文</translation>
    </message>
    <message>
        <source>End Effector</source>
        <translation>末端工具选项</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Suction Cup</source>
        <translation>吸盘</translation>
    </message>
    <message>
        <source>Micro Servo Gripper Module</source>
        <translation>舵机夹爪</translation>
    </message>
    <message>
        <source>Universal Gripper</source>
        <translation>手指柔爪</translation>
    </message>
    <message>
        <source>Universal Ball Gripper</source>
        <translation>球型柔爪</translation>
    </message>
    <message>
        <source>Sliding Rail</source>
        <translation>滑轨模式</translation>
    </message>
    <message>
        <source>Converyor Belt</source>
        <translation>传送带模式</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>固件</translation>
    </message>
    <message>
        <source>update firmware</source>
        <translation>更新固件</translation>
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
        <source>are you sure to start the calibration?</source>
        <translation>您确定要开始校准吗？</translation>
    </message>
    <message>
        <source>Reset all settings?</source>
        <translation>恢复出厂设置？</translation>
    </message>
    <message>
        <source>no machine connected</source>
        <translation>没有连接机器</translation>
    </message>
    <message>
        <source>config file error</source>
        <translation>配置文件错误</translation>
    </message>
    <message>
        <source>machine is busy!</source>
        <translation>机器工作中!</translation>
    </message>
    <message>
        <source>reset completed!</source>
        <translation>重置完成！</translation>
    </message>
    <message>
        <source>restart</source>
        <translation>重启</translation>
    </message>
    <message>
        <source>You need to restart the program after modifying the language. Do you want to restart now?</source>
        <translation>修改语言后，您需要重新启动程序。 您要立即重新启动吗？</translation>
    </message>
    <message>
        <source>The baud rate or the drawing speed is not a valid number; the stored value was kept.</source>
        <translation>波特率或绘制速度不是有效数字，已保留原值。</translation>
    </message>
    <message>
        <source>reset failed: %1 of %2 lines were sent.</source>
        <translation>重置失败：已发送 %1 / %2 行。</translation>
    </message>
</context>
<context>
    <name>GraphicsView</name>
    <message>
        <source>&quot;%1&quot; cannot be read as a picture; nothing was inserted.</source>
        <translation>无法将“%1”读取为图片；未插入任何内容。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is %2 x %3 pixels; pictures of up to %4 million pixels can be inserted.</source>
        <translation>“%1”为 %2 x %3 像素；只能插入不超过 %4 百万像素的图片。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be traced; nothing was inserted.</source>
        <translation>无法描摹“%1”；未插入任何内容。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an SVG picture that can be shown; nothing was inserted.</source>
        <translation>“%1”不是可以显示的 SVG 图片；未插入任何内容。</translation>
    </message>
    <message>
        <source>No point could be read from &quot;%1&quot;; the canvas is unchanged.</source>
        <translation>未能从“%1”读取到任何点；画布保持不变。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be opened; the canvas is unchanged.</source>
        <translation>无法打开“%1”；画布保持不变。</translation>
    </message>
    <message>
        <source>Nothing to draw.</source>
        <translation>没有可绘制的内容。</translation>
    </message>
    <message>
        <source>The canvas could not be traced into &quot;%1&quot;; nothing was sent.</source>
        <translation>无法将画布描摹到“%1”；未发送任何内容。</translation>
    </message>
    <message>
        <source>The temporary file &quot;%1&quot; could not be written whole; nothing was sent.</source>
        <translation>临时文件“%1”未能完整写入；未发送任何内容。</translation>
    </message>
    <message>
        <source>Line %1 of &quot;%2&quot; holds a value that is not a finite number; nothing was sent.</source>
        <translation>“%2”的第 %1 行含有非有限数值；未发送任何内容。</translation>
    </message>
    <message>
        <source>step %1 of %2</source>
        <translation>第 %1 步（共 %2 步）</translation>
    </message>
    <message>
        <source>The link to the arm was lost at %1; the pen may still be down.</source>
        <translation>在%1时与机械臂的连接中断；笔可能仍处于落下状态。</translation>
    </message>
    <message>
        <source>The drawing speed (setting &quot;speed&quot;) is %1; it must be a number above 0.</source>
        <translation>绘图速度（设置项“speed”）为 %1；它必须是大于 0 的数。</translation>
    </message>
    <message>
        <source>Step %1 of %2 could not be sent (%3); the drawing stopped.</source>
        <translation>第 %1 步（共 %2 步）无法发送（%3）；绘图已停止。</translation>
    </message>
    <message>
        <source>The arm answered &quot;%1&quot; at %2; the drawing stopped.</source>
        <translation>机械臂在%2时回复“%1”；绘图已停止。</translation>
    </message>
    <message>
        <source>the drawing</source>
        <translation>绘图</translation>
    </message>
    <message>
        <source>The arm is busy with %1; stop it before starting another run.</source>
        <translation>机械臂正忙于%1；请先停止它，再开始另一个运行。</translation>
    </message>
    <message>
        <source>The drawing has waited since %1 for the arm&apos;s reply to %2; STOP ends the wait.</source>
        <translation>绘图自 %1 起一直在等待机械臂对%2的回复；按“停止”可结束等待。</translation>
    </message>
</context>
<context>
    <name>drawingpanel</name>
    <message>
        <source>drawingpanel</source>
        <translation>绘图</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>SaveAs</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>插入</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Draw</source>
        <translation>画笔</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>运行</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Examples</source>
        <translation>示例</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>No machine connected</source>
        <translation>未连接机器</translation>
    </message>
    <message>
        <source>Open Image File</source>
        <translation>打开图片文件</translation>
    </message>
    <message>
        <source>Image Files(*.jpg *.png *.bmp *.svg);; JPEG Files(*.jpg);; PNG Files(*.png);; BMP Files(*.bmp);; SVG Files(*.svg)</source>
        <translation>图片文件(*.jpg *.png *.bmp *.svg);; JPEG 文件(*.jpg);; PNG 文件(*.png);; BMP 文件(*.bmp);; SVG 文件(*.svg)</translation>
    </message>
</context>
<context>
    <name>Pythonprogram</name>
    <message>
        <source>Pythonprogram</source>
        <translation>Python编程</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>SaveAs</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>运行</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>#Please do not delete the above code</source>
        <translation>#请不要删除以上代码</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>Python Files(*.py)</source>
        <translation>Python 文件(*.py)</translation>
    </message>
    <message>
        <source>Can't open file</source>
        <translation>无法打开文件</translation>
    </message>
    <message>
        <source>File too large (over %1 MB): %2</source>
        <translation>文件过大（超过 %1 MB）：%2</translation>
    </message>
    <message>
        <source>%1 is not plain UTF-8 text; Save asks for a new name.</source>
        <translation>%1 不是纯 UTF-8 文本；保存时将要求输入新文件名。</translation>
    </message>
    <message>
        <source>Save content is empty</source>
        <translation>保存内容为空</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>Python Code is empty.</source>
        <translation>Python 代码为空。</translation>
    </message>
    <message>
        <source>Internal error.</source>
        <translation>内部错误。</translation>
    </message>
    <message>
        <source>Stop execution of Python.</source>
        <translation>停止执行 Python。</translation>
    </message>
    <message>
        <source>Serial connection error</source>
        <translation>串口连接错误</translation>
    </message>
    <message>
        <source>the Python script</source>
        <translation>Python 脚本</translation>
    </message>
    <message>
        <source>The arm is busy with %1; stop it before starting another run.</source>
        <translation>机械臂正忙于%1；请先停止它，再开始另一个运行。</translation>
    </message>
    <message>
        <source>The script has waited since %1 for the arm&apos;s reply to &quot;%2&quot;; STOP ends the wait.</source>
        <translation>脚本自 %1 起一直在等待机械臂对“%2”的回复；按“停止”可结束等待。</translation>
    </message>
    <message>
        <source>Unsaved program</source>
        <translation>未保存的程序</translation>
    </message>
    <message>
        <source>The program has changed. Save the changes?</source>
        <translation>程序已更改。是否保存更改？</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>不保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>PythonCallBack</name>
    <message>
        <source>Stopped by the user.</source>
        <translation>已被用户停止。</translation>
    </message>
    <message>
        <source>The link to the arm was lost.</source>
        <translation>与机械臂的连接已断开。</translation>
    </message>
</context>
<context>
    <name>XPythonThread</name>
    <message>
        <source>another script is running</source>
        <translation>另一个脚本正在运行</translation>
    </message>
    <message>
        <source>Internal error.</source>
        <translation>内部错误。</translation>
    </message>
    <message>
        <source>python script execution complete.</source>
        <translation>python 脚本执行完毕。</translation>
    </message>
</context>
<context>
    <name>BlocklySpliter</name>
    <message>
        <source>The point file %1 has %2 bytes; at most %3 are opened.</source>
        <translation>点文件 %1 有 %2 字节；最多打开 %3 字节。</translation>
    </message>
    <message>
        <source>The point file %1 has %2 points; at most %3 are opened as blocks.</source>
        <translation>点文件 %1 有 %2 个点；最多可打开为 %3 个点的积木。</translation>
    </message>
    <message>
        <source>blocks nested deeper than %1</source>
        <translation>积木嵌套超过 %1 层</translation>
    </message>
    <message>
        <source>The program has %1 blocks; the editor opens at most %2. Nothing was opened.</source>
        <translation>该程序有 %1 个积木；编辑器最多打开 %2 个。未打开任何内容。</translation>
    </message>
    <message>
        <source>The program chains %1 blocks one after another; the editor opens chains of at most %2. Nothing was opened.</source>
        <translation>该程序有 %1 个积木依次相连；编辑器最多打开 %2 个相连的积木。未打开任何内容。</translation>
    </message>
    <message>
        <source>Opening %1 blocks...</source>
        <translation>正在打开 %1 个积木……</translation>
    </message>
    <message>
        <source>no &lt;xml&gt; element</source>
        <translation>没有 &lt;xml&gt; 元素</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Export gcode to local file</source>
        <translation>导出 G 代码到本地文件</translation>
    </message>
    <message>
        <source>Download gcode to sub-control board</source>
        <translation>下载 G 代码到控制板</translation>
    </message>
    <message>
        <source>The Blockly page %1 is missing.</source>
        <translation>找不到 Blockly 页面 %1。</translation>
    </message>
    <message>
        <source>The Blockly page %1 could not be loaded.</source>
        <translation>无法加载 Blockly 页面 %1。</translation>
    </message>
    <message>
        <source>The Blockly editor did not start. Missing or broken: %1</source>
        <translation>Blockly 编辑器未能启动。缺失或损坏的文件：%1</translation>
    </message>
    <message>
        <source>The Blockly editor is not loaded (%1).</source>
        <translation>Blockly 编辑器尚未加载（%1）。</translation>
    </message>
    <message>
        <source>Save the program before New clears it?</source>
        <translation>新建清空程序前是否先保存？</translation>
    </message>
    <message>
        <source>The program (blocks: %1) has changed since it was last opened or saved.</source>
        <translation>程序（积木数：%1）自上次打开或保存后已被修改。</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>不保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>未命名</translation>
    </message>
    <message>
        <source>Select File</source>
        <translation>选择文件</translation>
    </message>
    <message>
        <source>GCode Files(*.gcode)</source>
        <translation>G 代码文件(*.gcode)</translation>
    </message>
    <message>
        <source>The file name must not contain &quot;|&quot; or a line break: %1</source>
        <translation>文件名不能包含“|”或换行：%1</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>Blockly Files(*.blockly)</source>
        <translation>Blockly 文件(*.blockly)</translation>
    </message>
    <message>
        <source>Cannot save %1: %2</source>
        <translation>无法保存 %1：%2</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>Blockly Files(*.blockly);;Data Files(*.kvd)</source>
        <translation>Blockly 文件(*.blockly);;数据文件(*.kvd)</translation>
    </message>
    <message>
        <source>Cannot read the point file %1.</source>
        <translation>无法读取点位文件 %1。</translation>
    </message>
    <message>
        <source>Cannot open %1: %2</source>
        <translation>无法打开 %1：%2</translation>
    </message>
    <message>
        <source>%1 is empty.</source>
        <translation>%1 是空文件。</translation>
    </message>
    <message>
        <source>%1 is not a Blockly file: %2</source>
        <translation>%1 不是 Blockly 文件：%2</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>File version mismatch</source>
        <translation>文件版本不匹配</translation>
    </message>
    <message>
        <source>Points with a trigger or accessory that has no block: %1. Those actions were left out.</source>
        <translation>有 %1 个点的触发器或附件没有对应的积木，这些动作已略去。</translation>
    </message>
    <message>
        <source>File: %1</source>
        <translation>文件：%1</translation>
    </message>
</context>
<context>
    <name>BlocklyWindow</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>SaveAs</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>重新加载</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>运行</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>单步</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>暂停</translation>
    </message>
</context>
<context>
    <name>BlocklyCallBack</name>
    <message>
        <source>Commands are called too fast; the script was ended.</source>
        <translation>命令调用过快，脚本已结束。</translation>
    </message>
    <message>
        <source>Stopped by the user.</source>
        <translation>已被用户停止。</translation>
    </message>
    <message>
        <source>The arm answered with an error: %1</source>
        <translation>机械臂回复了错误：%1</translation>
    </message>
    <message>
        <source>The link to the arm was lost.</source>
        <translation>与机械臂的连接已断开。</translation>
    </message>
</context>
<context>
    <name>C2PythonInterface</name>
    <message>
        <source>c funtions are called too fast to be called, pls check your script!</source>
        <translation>函数调用过于频繁，请检查脚本！</translation>
    </message>
    <message>
        <source>sendMessage: empty command</source>
        <translation>sendMessage：命令为空</translation>
    </message>
    <message>
        <source>The program has waited since %1 for the arm&apos;s reply to &quot;%2&quot;; STOP ends the wait.</source>
        <translation>程序自 %1 起一直在等待机械臂对“%2”的回复；按“停止”可结束等待。</translation>
    </message>
</context>
<context>
    <name>QScriptThread</name>
    <message>
        <source>Another script is running.</source>
        <translation>另一个脚本正在运行。</translation>
    </message>
    <message>
        <source>program error！</source>
        <translation>程序错误！</translation>
    </message>
    <message>
        <source>The controller did not open the program %1.</source>
        <translation>控制器没有打开程序 %1。</translation>
    </message>
    <message>
        <source>The G-code file %1 was not saved: %2</source>
        <translation>G代码文件 %1 未保存：%2</translation>
    </message>
    <message>
        <source>The G-code file %1 is incomplete: the script ended with an error.</source>
        <translation>G代码文件 %1 不完整：脚本因错误而结束。</translation>
    </message>
    <message>
        <source>save GCode complete!</source>
        <translation>G代码保存完成！</translation>
    </message>
    <message>
        <source>the Blockly program</source>
        <translation>积木程序</translation>
    </message>
    <message>
        <source>The arm is busy with %1; stop it before starting another run.</source>
        <translation>机械臂正忙于%1；请先停止它，再开始另一个运行。</translation>
    </message>
</context>
<context>
    <name>ScriptWnd</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>blockly code, python script to run</source>
        <translation>Blockly 代码，要运行的 Python 脚本</translation>
    </message>
    <message>
        <source>blockly code, single step python script</source>
        <translation>Blockly 代码，单步运行的 Python 脚本</translation>
    </message>
    <message>
        <source>Run Script</source>
        <translation>运行脚本</translation>
    </message>
    <message>
        <source>The script is running. Stop it?</source>
        <translation>脚本正在运行，要停止吗？</translation>
    </message>
    <message>
        <source>Cannot write the run file %1: %2</source>
        <translation>无法写入运行文件 %1：%2</translation>
    </message>
</context>
</TS>
