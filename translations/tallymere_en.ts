<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>LateStores</name>
    <message numerus="yes">
        <source>%n minutes.</source>
        <translation>
            <numerusform>%n minute.</numerusform>
            <numerusform>%n minutes.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hours.</source>
        <translation>
            <numerusform>%n hour.</numerusform>
            <numerusform>%n hours.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n days.</source>
        <translation>
            <numerusform>%n day.</numerusform>
            <numerusform>%n days.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 has not sent information for %n minutes.</source>
        <translation>
            <numerusform>%1 has not sent information for %n minute.</numerusform>
            <numerusform>%1 has not sent information for %n minutes.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 has not sent information for %n hours.</source>
        <translation>
            <numerusform>%1 has not sent information for %n hour.</numerusform>
            <numerusform>%1 has not sent information for %n hours.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 has not sent information for %n days.</source>
        <translation>
            <numerusform>%1 has not sent information for %n day.</numerusform>
            <numerusform>%1 has not sent information for %n days.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>and %n more stores have not sent information</source>
        <translation>
            <numerusform>and %n more store has not sent information</numerusform>
            <numerusform>and %n more stores have not sent information</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TcvChartFigures</name>
    <message numerus="yes">
        <source>Other stores (%n)</source>
        <translation>
            <numerusform>Other store (%n)</numerusform>
            <numerusform>Other stores (%n)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The average of these %n stores at each point, not their sum.</source>
        <translation>
            <numerusform>The average of this %n store at each point, not its sum.</numerusform>
            <numerusform>The average of these %n stores at each point, not their sum.</numerusform>
        </translation>
    </message>
</context>
</TS>
