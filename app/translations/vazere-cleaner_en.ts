<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>vazere::CleaningController</name>
    <message numerus="yes">
        <source>Cleaning stopped: %1 of %n removals done.</source>
        <translation>
            <numerusform>Cleaning stopped: %1 of %n removal done.</numerusform>
            <numerusform>Cleaning stopped: %1 of %n removals done.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vazere::SectionHeader</name>
    <message numerus="yes">
        <source>%n items</source>
        <translation>
            <numerusform>%n item</numerusform>
            <numerusform>%n items</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vazere::VazereCleanerApp</name>
    <message numerus="yes">
        <source>%n selected · frees at least %1</source>
        <translation>
            <numerusform>%n selected · frees at least %1</numerusform>
            <numerusform>%n selected · frees at least %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n selected · frees %1</source>
        <translation>
            <numerusform>%n selected · frees %1</numerusform>
            <numerusform>%n selected · frees %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Stopped: %n items found — %1</source>
        <translation>
            <numerusform>Stopped: %n item found — %1</numerusform>
            <numerusform>Stopped: %n items found — %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Scan stopped. %n items found before the stop (%1).</source>
        <translation>
            <numerusform>Scan stopped. %n item found before the stop (%1).</numerusform>
            <numerusform>Scan stopped. %n items found before the stop (%1).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Found %n items — %1</source>
        <translation>
            <numerusform>Found %n item — %1</numerusform>
            <numerusform>Found %n items — %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Scan complete. %n items found (%1).</source>
        <translation>
            <numerusform>Scan complete. %n item found (%1).</numerusform>
            <numerusform>Scan complete. %n items found (%1).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Removed %n items — %1 freed; %2 could not be removed (see the activity log).</source>
        <translation>
            <numerusform>Removed %n item — %1 freed; %2 could not be removed (see the activity log).</numerusform>
            <numerusform>Removed %n items — %1 freed; %2 could not be removed (see the activity log).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Cleaned %n items — %1 freed; %2 could not be removed (see the activity log).</source>
        <translation>
            <numerusform>Cleaned %n item — %1 freed; %2 could not be removed (see the activity log).</numerusform>
            <numerusform>Cleaned %n items — %1 freed; %2 could not be removed (see the activity log).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Removed %n items — %1 freed.</source>
        <translation>
            <numerusform>Removed %n item — %1 freed.</numerusform>
            <numerusform>Removed %n items — %1 freed.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Cleaned %n items — %1 freed.</source>
        <translation>
            <numerusform>Cleaned %n item — %1 freed.</numerusform>
            <numerusform>Cleaned %n items — %1 freed.</numerusform>
        </translation>
    </message>
</context>
</TS>
