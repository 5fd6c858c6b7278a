<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="ru_RU">
<context>
    <name>TMainWindow</name>
    <message numerus="yes">
        <source>%n очков</source>
        <translation>
            <numerusform>%n очко</numerusform>
            <numerusform>%n очка</numerusform>
            <numerusform>%n очков</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Колода: %n карт рубашкой вверх</source>
        <translation>
            <numerusform>Колода: %n карта рубашкой вверх</numerusform>
            <numerusform>Колода: %n карты рубашкой вверх</numerusform>
            <numerusform>Колода: %n карт рубашкой вверх</numerusform>
        </translation>
    </message>
</context>
</TS>
