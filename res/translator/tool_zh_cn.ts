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
</TS>
