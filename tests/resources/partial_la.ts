<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="la">
<context>
    <name></name>
    <message id="AllCategories">
        <source>All Categories</source>
        <translation>Omnes categoriae</translation>
    </message>
</context>
</TS>
