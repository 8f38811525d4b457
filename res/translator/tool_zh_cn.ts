<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QArm</name>
    <message>
        <source>Gripper</source>
        <translation>夹爪</translation>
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
    <name>MainWindow</name>
    <message>
        <source>Dravik Studio</source>
        <translation>Dravik Studio</translation>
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
</TS>
