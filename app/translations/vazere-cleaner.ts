<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>vazere::ActionBlock</name>
    <message>
        <source>START SCAN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scans the chosen scope in the chosen mode (F5)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STOP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stops the running scan (Esc)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clean Selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removes the checked folders and entries from disk at once</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clean All (Visible)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removes every folder the selected filter shows, checked or not, from disk at once</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop cleaning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 SCANNING...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start scan (F5)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop (Esc)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove the checked folders and entries</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove every folder the filter shows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ends the cleaning at once; a folder being removed keeps what is left of it (Esc)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vazere::ActivityLog</name>
    <message>
        <source>--- Activity Log ---</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Activity log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every scan and removal, newest line last</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vazere::CleaningController</name>
    <message numerus="yes">
        <source>Cleaning stopped: %1 of %n removals done.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vazere::FilterBar</name>
    <message>
        <source>Filters:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>☐ None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uncheck all shown rows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>☑ All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check all shown rows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows the rows of every category</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows only the %1 rows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scanning...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Everything clean! ✨</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uncheck all shown (Ctrl+Shift+A)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check all shown (Ctrl+A)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show every category</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show only %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vazere::FindDescription</name>
    <message>
        <source>just now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 minute ago</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 minutes ago</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 hour ago</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 hours ago</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 day ago</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 days ago</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 month ago</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 months ago</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 year ago</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 years ago</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frees %1 on disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (%1 of files, most of them hard links to files kept elsewhere)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (%1 of files)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>last changed %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
A link to %1, which holds this scan: not measured.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
A link to %1: removing it is refused.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
Some folders inside could not be read: it holds at least this much.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
Holds another file system at %1: removing stops there.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
Inside the Git work tree %1: it may hold settings shared with the project.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
A tool&apos;s settings folder in your home: removing it can sign you out of the tool and lose its history.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>
Belongs to installed software: removing it can break that software.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 file here is tracked by Git: removing it changes the project.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 files here are tracked by Git: removing them changes the project.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Git&apos;s index could not be read here: whether Git tracks files inside is unknown.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vazere::Footer</name>
    <message>
        <source>Ready to scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Target: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vazere::JobNotifier</name>
    <message>
        <source>Scan finished</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cleaning finished</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vazere::ResultsAccessible</name>
    <message>
        <source>Expand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expand %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Collapse %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check or uncheck %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show %1 in the file manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy %1 to the clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check or uncheck</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vazere::ResultsArea</name>
    <message>
        <source>Results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Up and Down move, Space checks, Right expands, Left collapses, Menu opens the line&apos;s menu</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vazere::ResultsModel</name>
    <message>
        <source>Permission denied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Permission denied: %1 cannot be listed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check box for %1. %2 %1. %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Collapse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check box for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Listing…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Listing %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vazere::ResultsView</name>
    <message>
        <source>Open Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Path</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vazere::ScanController</name>
    <message>
        <source>Scan: %1 | mode: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopping scan...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan ended early: %1. The results may be incomplete.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan ended early: %1 did not answer. The results may be incomplete.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vazere::SectionHeader</name>
    <message>
        <source>AI Tools Cleanup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Identify and remove cache, logs, and configs left by AI assistants (Gemini, Claude, Cursor...).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NPM Modules Cleanup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Free up space by removing heavy node_modules directories from web projects.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n items</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vazere::Sidebar</name>
    <message>
        <source>Scan Scope:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan scope: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scans your home folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scans the whole file system from /</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chooses a folder to scan (Ctrl+O)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan Mode:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan mode: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AI Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NPM Modules</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Appearance:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dark</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Light</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Activity Logs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows the activity log below the results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan your home folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan the whole file system</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom folder (Ctrl+O)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Look for the folders of AI assistants</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Look for node_modules folders</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the activity log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop the scan to change this</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop the cleaning to change this</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Appearance: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vazere::TipsCarousel</name>
    <message>
        <source>Tip %1 of %2, shown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tip %1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Consequences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You will free up space, but might lose local chat histories and plugin configurations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usage Tips</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan weekly to keep your system optimized. Use &apos;Custom Folder&apos; for specific project cleanups.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pro Optimization</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>For a full cleanup, close your IDE (Cursor, VSCode) before cleaning temporary files.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previous tip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next tip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the previous tip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the next tip</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>vazere::VazereCleanerApp</name>
    <message>
        <source>Scanning %1 ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scanning...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot scan %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan complete. Nothing found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cleaning %1 of %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No items selected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom path: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vazere Cleaner - AI Residue Removal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press START SCAN to look for leftovers in %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cleaning...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopping…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ready to scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n selected · frees at least %1</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n selected · frees %1</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Stopped: nothing found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan stopped. Nothing found before the stop.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Stopped: %n items found — %1</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Scan stopped. %n items found before the stop (%1).</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>No residues found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Found %n items — %1</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Scan complete. %n items found (%1).</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Removed %n items — %1 freed; %2 could not be removed (see the activity log).</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Cleaned %n items — %1 freed; %2 could not be removed (see the activity log).</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Removed %n items — %1 freed.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Cleaned %n items — %1 freed.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Everything clean! ✨ %1 freed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expanded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>collapsed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>checked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>partly checked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not checked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1. %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
