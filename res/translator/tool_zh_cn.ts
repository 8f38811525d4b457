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
</TS>
