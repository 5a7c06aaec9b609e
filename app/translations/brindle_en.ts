<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>PlanReasons</name>
    <message numerus="yes">
        <source>%n codes in the card&apos;s frame (%1); type the one to use</source>
        <translation>
            <numerusform>%n code in the card&apos;s frame (%1); type the one to use</numerusform>
            <numerusform>%n codes in the card&apos;s frame (%1); type the one to use</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SummaryText</name>
    <message numerus="yes">
        <source>Restored %n names</source>
        <translation>
            <numerusform>Restored %n name</numerusform>
            <numerusform>Restored %n names</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n still moving</source>
        <translation>
            <numerusform>%n still moving</numerusform>
            <numerusform>%n still moving</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n could not be restored</source>
        <translation>
            <numerusform>%n could not be restored</numerusform>
            <numerusform>%n could not be restored</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n photos</source>
        <translation>
            <numerusform>%n photo</numerusform>
            <numerusform>%n photos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n cards</source>
        <translation>
            <numerusform>%n card</numerusform>
            <numerusform>%n cards</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n before the first card</source>
        <translation>
            <numerusform>%n before the first card</numerusform>
            <numerusform>%n before the first card</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Preview: %n new names</source>
        <translation>
            <numerusform>Preview: %n new name</numerusform>
            <numerusform>Preview: %n new names</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n failed</source>
        <translation>
            <numerusform>%n failed</numerusform>
            <numerusform>%n failed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n companion files not renamed</source>
        <translation>
            <numerusform>%n companion file not renamed</numerusform>
            <numerusform>%n companion files not renamed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n waiting for the disk</source>
        <translation>
            <numerusform>%n waiting for the disk</numerusform>
            <numerusform>%n waiting for the disk</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>about %n s left</source>
        <translation>
            <numerusform>about %n s left</numerusform>
            <numerusform>about %n s left</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>about %n min left</source>
        <translation>
            <numerusform>about %n min left</numerusform>
            <numerusform>about %n min left</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n unreadable</source>
        <translation>
            <numerusform>%n unreadable</numerusform>
            <numerusform>%n unreadable</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n held</source>
        <translation>
            <numerusform>%n held</numerusform>
            <numerusform>%n held</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n still to rename — Run to continue</source>
        <translation>
            <numerusform>%n still to rename — Run to continue</numerusform>
            <numerusform>%n still to rename — Run to continue</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n warnings</source>
        <translation>
            <numerusform>%n warning</numerusform>
            <numerusform>%n warnings</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Watching: %n subjects so far</source>
        <translation>
            <numerusform>Watching: %n subject so far</numerusform>
            <numerusform>Watching: %n subjects so far</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n with several codes</source>
        <translation>
            <numerusform>%n with several codes</numerusform>
            <numerusform>%n with several codes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>brindle::BrindlePageView</name>
    <message numerus="yes">
        <source>%1 · %n rows</source>
        <translation>
            <numerusform>%1 · %n row</numerusform>
            <numerusform>%1 · %n rows</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>brindle::FileTableModel</name>
    <message numerus="yes">
        <source>%n photos</source>
        <translation>
            <numerusform>%n photo</numerusform>
            <numerusform>%n photos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n codes in the frame, left to right, top to bottom:</source>
        <translation>
            <numerusform>%n code in the frame, left to right, top to bottom:</numerusform>
            <numerusform>%n codes in the frame, left to right, top to bottom:</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>brindle::WatchPanel</name>
    <message numerus="yes">
        <source>%1 — %n frames</source>
        <translation>
            <numerusform>%1 — %n frame</numerusform>
            <numerusform>%1 — %n frames</numerusform>
        </translation>
    </message>
</context>
</TS>
