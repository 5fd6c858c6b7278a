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
    <message numerus="yes">
        <source>%n побед подряд</source>
        <translation>
            <numerusform>%n победа подряд</numerusform>
            <numerusform>%n победы подряд</numerusform>
            <numerusform>%n побед подряд</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n поражений подряд</source>
        <translation>
            <numerusform>%n поражение подряд</numerusform>
            <numerusform>%n поражения подряд</numerusform>
            <numerusform>%n поражений подряд</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Будет очищен ваш журнал: %n туров со всеми картами и решениями. Ваши числа, серии, точность, график и список туров начнутся заново.</source>
        <translation>
            <numerusform>Будет очищен ваш журнал: %n тур со всеми картами и решениями. Ваши числа, серии, точность, график и список туров начнутся заново.</numerusform>
            <numerusform>Будет очищен ваш журнал: %n тура со всеми картами и решениями. Ваши числа, серии, точность, график и список туров начнутся заново.</numerusform>
            <numerusform>Будет очищен ваш журнал: %n туров со всеми картами и решениями. Ваши числа, серии, точность, график и список туров начнутся заново.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Доля побед по %n туров</source>
        <translation>
            <numerusform>Доля побед по %n туру</numerusform>
            <numerusform>Доля побед по %n тура</numerusform>
            <numerusform>Доля побед по %n туров</numerusform>
        </translation>
    </message>
</context>
</TS>
