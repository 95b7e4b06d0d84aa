<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name></name>
    <message id="UnfiledCategory">
        <source>Unfiled</source>
        <translation>Unfiled</translation>
    </message>
    <message id="invalidPhotosTitle">
        <source>Some photos could not be read</source>
        <translation>Some photos could not be read</translation>
    </message>
    <message id="invalidPhotosText">
        <source>%1 photos could not be read and are not shown.</source>
        <translation>%1 photos could not be read and are not shown.</translation>
    </message>
</context>
</TS>
