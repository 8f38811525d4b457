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
</TS>
