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
    <name>BlocklySpliter</name>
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
        <source>delete </source>
        <translation>删除 </translation>
    </message>
    <message>
        <source> blocks？</source>
        <translation> 个积木？</translation>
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
    <name>QScriptThread</name>
    <message>
        <source>This build cannot run Blockly programs yet.</source>
        <translation>此版本还不能运行 Blockly 程序。</translation>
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
        <source>Script(</source>
        <translation>脚本(</translation>
    </message>
    <message>
        <source>) is running, force end?</source>
        <translation>)正在运行，强制结束？</translation>
    </message>
    <message>
        <source>Cannot write the run file %1: %2</source>
        <translation>无法写入运行文件 %1：%2</translation>
    </message>
</context>
</TS>
