<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>IntakeReport</name>
    <message>
        <source>1 file skipped: </source>
        <translation>1 Datei übersprungen: </translation>
    </message>
    <message>
        <source>%1 files skipped: </source>
        <translation>%1 Dateien übersprungen: </translation>
    </message>
    <message>
        <source>not an image</source>
        <translation>kein Bild</translation>
    </message>
    <message>
        <source>symbolic link</source>
        <translation>symbolischer Link</translation>
    </message>
    <message>
        <source>not a file</source>
        <translation>keine Datei</translation>
    </message>
    <message>
        <source>listed twice</source>
        <translation>doppelt aufgeführt</translation>
    </message>
    <message>
        <source>folder not entered</source>
        <translation>Ordner nicht durchsucht</translation>
    </message>
</context>
<context>
    <name>PlanReasons</name>
    <message>
        <source>code not in the roster</source>
        <translation>Code nicht in der Namensliste</translation>
    </message>
    <message>
        <source>already named</source>
        <translation>schon so benannt</translation>
    </message>
    <message>
        <source>card frame</source>
        <translation>Kartenbild</translation>
    </message>
    <message>
        <source>1 new file</source>
        <translation>1 neue Datei</translation>
    </message>
    <message>
        <source>%1 new files</source>
        <translation>%1 neue Dateien</translation>
    </message>
    <message>
        <source>1 file gone</source>
        <translation>1 Datei fehlt</translation>
    </message>
    <message>
        <source>%1 files gone</source>
        <translation>%1 Dateien fehlen</translation>
    </message>
    <message>
        <source>the folder changed since it was listed: </source>
        <translation>der Ordner hat sich seit dem Einlesen geändert: </translation>
    </message>
    <message>
        <source>%1 is a file, where a folder is needed</source>
        <translation>%1 ist eine Datei, wo ein Ordner nötig ist</translation>
    </message>
    <message>
        <source>the folder %1 cannot be written: %2</source>
        <translation>in den Ordner %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>the file is no longer there</source>
        <translation>die Datei ist nicht mehr da</translation>
    </message>
    <message>
        <source>before its camera&apos;s first card</source>
        <translation>vor der ersten Karte ihrer Kamera</translation>
    </message>
    <message>
        <source>before the first card</source>
        <translation>vor der ersten Karte</translation>
    </message>
    <message>
        <source>nothing of the card frames&apos; folder name is left once the characters a folder name cannot hold are taken out</source>
        <translation>vom Ordnernamen der Kartenbilder bleibt nichts, wenn die Zeichen entfernt sind, die ein Ordnername nicht enthalten kann</translation>
    </message>
    <message>
        <source>the code gives no usable name</source>
        <translation>der Code ergibt keinen brauchbaren Namen</translation>
    </message>
    <message>
        <source>roster column %1 is empty for this code</source>
        <translation>die Spalte %1 der Namensliste ist für diesen Code leer</translation>
    </message>
    <message>
        <source>neither its capture date nor the time the file last changed can be read</source>
        <translation>weder das Aufnahmedatum noch die letzte Änderungszeit der Datei lässt sich lesen</translation>
    </message>
    <message>
        <source>nothing of a folder&apos;s name is left once the characters a folder name cannot hold are taken out</source>
        <translation>von einem Ordnernamen bleibt nichts, wenn die Zeichen entfernt sind, die ein Ordnername nicht enthalten kann</translation>
    </message>
    <message>
        <source>nothing of the name is left once the characters a file name cannot hold are taken out</source>
        <translation>vom Namen bleibt nichts, wenn die Zeichen entfernt sind, die ein Dateiname nicht enthalten kann</translation>
    </message>
    <message>
        <source>the name does not fit in the %1 bytes this disk allows</source>
        <translation>der Name passt nicht in die %1 Bytes, die dieses Laufwerk erlaubt</translation>
    </message>
    <message>
        <source>the folder %1 is a symbolic link, which would take the photograph out of its folder</source>
        <translation>der Ordner %1 ist ein symbolischer Link, der das Foto aus seinem Ordner bringen würde</translation>
    </message>
    <message numerus="yes">
        <source>%n codes in the card&apos;s frame (%1); type the one to use</source>
        <translation>
            <numerusform>%n Code im Kartenbild (%1); den gewünschten eingeben</numerusform>
            <numerusform>%n Codes im Kartenbild (%1); den gewünschten eingeben</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>RosterText</name>
    <message>
        <source>the quote opened on line %1 is never closed</source>
        <translation>das in Zeile %1 geöffnete Anführungszeichen wird nie geschlossen</translation>
    </message>
    <message>
        <source>Cannot read the roster %1: %2.</source>
        <translation>Die Namensliste %1 kann nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>The roster %1 cannot be used: %2.</source>
        <translation>Die Namensliste %1 ist nicht verwendbar: %2.</translation>
    </message>
    <message>
        <source>its first line must name the columns, the code first</source>
        <translation>ihre erste Zeile muss die Spalten benennen, den Code zuerst</translation>
    </message>
    <message>
        <source>the code “%1” is in rows %2 and %3, so its cards could be either</source>
        <translation>der Code „%1“ steht in den Zeilen %2 und %3, seine Karten könnten also zu beiden gehören</translation>
    </message>
</context>
<context>
    <name>SubjectWarningText</name>
    <message>
        <source>group %1 has %2 frames, where groups have %3: a card may be missing</source>
        <translation>Gruppe %1 hat %2 Bilder, wo Gruppen %3 haben: vielleicht fehlt eine Karte</translation>
    </message>
    <message>
        <source>a pause of %1 in group %2 before %3: a card may be missing</source>
        <translation>eine Pause von %1 in Gruppe %2 vor %3: vielleicht fehlt eine Karte</translation>
    </message>
    <message>
        <source>the code %1 starts group %2 and again group %3, at %4: a card seen again, perhaps in another subject&apos;s photograph</source>
        <translation>der Code %1 beginnt Gruppe %2 und wieder Gruppe %3, bei %4: eine Karte, erneut gesehen, vielleicht im Foto einer anderen Person</translation>
    </message>
    <message>
        <source>%1 file numbers are used twice, as by %2 and %3: photographs of two cameras or folders are mixed by number; order them by capture time</source>
        <translation>%1 Dateinummern kommen doppelt vor, etwa bei %2 und %3: Fotos zweier Kameras oder Ordner sind nach Nummer gemischt; ordnen Sie sie nach Aufnahmezeit</translation>
    </message>
    <message>
        <source>the code %1 of %2 is not in the roster</source>
        <translation>der Code %1 von %2 steht nicht in der Namensliste</translation>
    </message>
    <message>
        <source>1 roster row has no photographs: </source>
        <translation>1 Zeile der Namensliste hat keine Fotos: </translation>
    </message>
    <message>
        <source>%1 roster rows have no photographs: </source>
        <translation>%1 Zeilen der Namensliste haben keine Fotos: </translation>
    </message>
</context>
<context>
    <name>SummaryText</name>
    <message>
        <source>Reading %1 / %2</source>
        <translation>Lese %1 / %2</translation>
    </message>
    <message numerus="yes">
        <source>Restored %n names</source>
        <translation>
            <numerusform>%n Name wiederhergestellt</numerusform>
            <numerusform>%n Namen wiederhergestellt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n still moving</source>
        <translation>
            <numerusform>%n wird noch umbenannt</numerusform>
            <numerusform>%n werden noch umbenannt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n could not be restored</source>
        <translation>
            <numerusform>%n nicht wiederhergestellt</numerusform>
            <numerusform>%n nicht wiederhergestellt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n photos</source>
        <translation>
            <numerusform>%n Foto</numerusform>
            <numerusform>%n Fotos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n cards</source>
        <translation>
            <numerusform>%n Karte</numerusform>
            <numerusform>%n Karten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n before the first card</source>
        <translation>
            <numerusform>%n vor der ersten Karte</numerusform>
            <numerusform>%n vor der ersten Karte</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Preview: %n new names</source>
        <translation>
            <numerusform>Vorschau: %n neuer Name</numerusform>
            <numerusform>Vorschau: %n neue Namen</numerusform>
        </translation>
    </message>
    <message>
        <source>Renamed %1</source>
        <translation>%1 umbenannt</translation>
    </message>
    <message numerus="yes">
        <source>%n failed</source>
        <translation>
            <numerusform>%n fehlgeschlagen</numerusform>
            <numerusform>%n fehlgeschlagen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n companion files not renamed</source>
        <translation>
            <numerusform>%n Begleitdatei nicht umbenannt</numerusform>
            <numerusform>%n Begleitdateien nicht umbenannt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n waiting for the disk</source>
        <translation>
            <numerusform>%n wartet auf das Dateisystem</numerusform>
            <numerusform>%n warten auf das Dateisystem</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>about %n s left</source>
        <translation>
            <numerusform>noch etwa %n s</numerusform>
            <numerusform>noch etwa %n s</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>about %n min left</source>
        <translation>
            <numerusform>noch etwa %n min</numerusform>
            <numerusform>noch etwa %n min</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n unreadable</source>
        <translation>
            <numerusform>%n unlesbar</numerusform>
            <numerusform>%n unlesbar</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n held</source>
        <translation>
            <numerusform>%n zurückgehalten</numerusform>
            <numerusform>%n zurückgehalten</numerusform>
        </translation>
    </message>
    <message>
        <source>Renaming %1 / %2</source>
        <translation>Umbenennen %1 / %2</translation>
    </message>
    <message>
        <source>%1 of %2 read — Run to continue</source>
        <translation>%1 von %2 gelesen — Ausführen setzt fort</translation>
    </message>
    <message numerus="yes">
        <source>%n still to rename — Run to continue</source>
        <translation>
            <numerusform>%n noch umzubenennen — Ausführen setzt fort</numerusform>
            <numerusform>%n noch umzubenennen — Ausführen setzt fort</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n warnings</source>
        <translation>
            <numerusform>%n Warnung</numerusform>
            <numerusform>%n Warnungen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Watching: %n subjects so far</source>
        <translation>
            <numerusform>Beobachtung: bisher %n Person</numerusform>
            <numerusform>Beobachtung: bisher %n Personen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n with several codes</source>
        <translation>
            <numerusform>%n mit mehreren Codes</numerusform>
            <numerusform>%n mit mehreren Codes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>brindle::BrindlePage</name>
    <message>
        <source>Brindle cannot read QR codes</source>
        <translation>Brindle kann keine QR-Codes lesen</translation>
    </message>
    <message>
        <source>The QR decoder %1 could not be loaded, so no photograph can be read or renamed. Installing Brindle again puts the decoder back in place.</source>
        <translation>Der QR-Decoder %1 konnte nicht geladen werden, daher kann kein Foto gelesen oder umbenannt werden. Eine neue Installation von Brindle stellt den Decoder wieder bereit.</translation>
    </message>
    <message>
        <source>The loader said: %1</source>
        <translation>Meldung des Laders: %1</translation>
    </message>
</context>
<context>
    <name>brindle::BrindlePageView</name>
    <message>
        <source>Close Files</source>
        <translation>Dateien schließen</translation>
    </message>
    <message>
        <source>Empty the list; no file is renamed back</source>
        <translation>Liste leeren; keine Datei wird zurückbenannt</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Give the renamed files their names back</source>
        <translation>Den umbenannten Dateien ihre Namen zurückgeben</translation>
    </message>
    <message>
        <source>Rename to:  </source>
        <translation>Umbenennen in:  </translation>
    </message>
    <message>
        <source>QR Data</source>
        <translation>QR-Daten</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>File Number</source>
        <translation>Dateinummer</translation>
    </message>
    <message>
        <source>Open Files</source>
        <translation>Dateien öffnen</translation>
    </message>
    <message>
        <source>Choose photos to rename</source>
        <translation>Fotos zum Umbenennen wählen</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>Choose a folder of photos to rename</source>
        <translation>Einen Ordner mit Fotos zum Umbenennen wählen</translation>
    </message>
    <message>
        <source>Drop Files Here</source>
        <translation>Dateien hier ablegen</translation>
    </message>
    <message>
        <source>or</source>
        <translation>oder</translation>
    </message>
    <message>
        <source> Dry Run</source>
        <translation> Probelauf</translation>
    </message>
    <message>
        <source>Show the new names without renaming anything</source>
        <translation>Die neuen Namen zeigen, ohne etwas umzubenennen</translation>
    </message>
    <message>
        <source> Stop</source>
        <translation> Stopp</translation>
    </message>
    <message>
        <source> Run</source>
        <translation> Ausführen</translation>
    </message>
    <message>
        <source>Stop the run</source>
        <translation>Den Lauf anhalten</translation>
    </message>
    <message>
        <source>Read the codes and rename</source>
        <translation>Codes lesen und umbenennen</translation>
    </message>
    <message>
        <source> Rename Log</source>
        <translation> Protokoll</translation>
    </message>
    <message>
        <source>Each run adds its renames to brindle-renames.csv beside the photos</source>
        <translation>Jeder Lauf trägt seine Umbenennungen in brindle-renames.csv neben den Fotos ein</translation>
    </message>
    <message>
        <source>Files dropped</source>
        <translation>Dateien abgelegt</translation>
    </message>
    <message>
        <source>Add the dropped files to the list, or replace the list with them?</source>
        <translation>Die abgelegten Dateien zur Liste hinzufügen oder die Liste durch sie ersetzen?</translation>
    </message>
    <message>
        <source>The list holds a dry run&apos;s new names that have not been applied. Replacing the list discards them.</source>
        <translation>Die Liste enthält neue Namen aus einem Probelauf, die noch nicht angewendet wurden. Wird die Liste ersetzt, gehen sie verloren.</translation>
    </message>
    <message>
        <source>Add to the list</source>
        <translation>Zur Liste hinzufügen</translation>
    </message>
    <message>
        <source>Replace the list</source>
        <translation>Liste ersetzen</translation>
    </message>
    <message>
        <source>&lt;p&gt;Tokens of the name template, with what each gives:&lt;/p&gt;&lt;table&gt;&lt;tr&gt;&lt;td&gt;{qr}&lt;/td&gt;&lt;td&gt;the card&apos;s code: &lt;i&gt;LOT7&lt;/i&gt;&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;{file-name}&lt;/td&gt;&lt;td&gt;the file&apos;s name: &lt;i&gt;IMG_0042&lt;/i&gt;&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;{file-number}&lt;/td&gt;&lt;td&gt;the number in it: &lt;i&gt;0042&lt;/i&gt;&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;{seq} {seq:3}&lt;/td&gt;&lt;td&gt;the photo&apos;s place in its group: &lt;i&gt;7&lt;/i&gt;, &lt;i&gt;007&lt;/i&gt;&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;{group} {group:2}&lt;/td&gt;&lt;td&gt;the group&apos;s place in the run: &lt;i&gt;4&lt;/i&gt;, &lt;i&gt;04&lt;/i&gt;&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;{date}&lt;/td&gt;&lt;td&gt;the capture date: &lt;i&gt;2024-05-31&lt;/i&gt;; the file&apos;s time when the photo has none&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;{date:yyyyMMdd-HHmmss}&lt;/td&gt;&lt;td&gt;in any Qt date format: &lt;i&gt;20240531-142501&lt;/i&gt;&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;{roster:Last}&lt;/td&gt;&lt;td&gt;a column of the roster&apos;s row for the code: &lt;i&gt;Brandt&lt;/i&gt;&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;</source>
        <translation>&lt;p&gt;Platzhalter der Namensvorlage und was sie ergeben:&lt;/p&gt;&lt;table&gt;&lt;tr&gt;&lt;td&gt;{qr}&lt;/td&gt;&lt;td&gt;der Code der Karte: &lt;i&gt;LOT7&lt;/i&gt;&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;{file-name}&lt;/td&gt;&lt;td&gt;der Name der Datei: &lt;i&gt;IMG_0042&lt;/i&gt;&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;{file-number}&lt;/td&gt;&lt;td&gt;die Nummer darin: &lt;i&gt;0042&lt;/i&gt;&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;{seq} {seq:3}&lt;/td&gt;&lt;td&gt;die Stelle des Fotos in seiner Gruppe: &lt;i&gt;7&lt;/i&gt;, &lt;i&gt;007&lt;/i&gt;&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;{group} {group:2}&lt;/td&gt;&lt;td&gt;die Stelle der Gruppe im Lauf: &lt;i&gt;4&lt;/i&gt;, &lt;i&gt;04&lt;/i&gt;&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;{date}&lt;/td&gt;&lt;td&gt;das Aufnahmedatum: &lt;i&gt;2024-05-31&lt;/i&gt;; die Zeit der Datei, wenn das Foto keines hat&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;{date:yyyyMMdd-HHmmss}&lt;/td&gt;&lt;td&gt;in jedem Datumsformat von Qt: &lt;i&gt;20240531-142501&lt;/i&gt;&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;{roster:Last}&lt;/td&gt;&lt;td&gt;eine Spalte der Zeile der Namensliste zum Code: &lt;i&gt;Brandt&lt;/i&gt;&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;</translation>
    </message>
    <message>
        <source>Counter</source>
        <translation>Zähler</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Gruppe</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Roster…</source>
        <translation>Namensliste…</translation>
    </message>
    <message>
        <source>Load a CSV roster whose first column is the card&apos;s code; its columns become tokens</source>
        <translation>Eine CSV-Namensliste laden, deren erste Spalte der Code der Karte ist; ihre Spalten werden zu Platzhaltern</translation>
    </message>
    <message numerus="yes">
        <source>%1 · %n rows</source>
        <translation>
            <numerusform>%1 · %n Zeile</numerusform>
            <numerusform>%1 · %n Zeilen</numerusform>
        </translation>
    </message>
    <message>
        <source>its code could not be read: type it in its row</source>
        <translation>ihr Code war nicht lesbar: in ihrer Zeile eingeben</translation>
    </message>
    <message>
        <source>Show:</source>
        <translation>Zeigen:</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Every file of the list</source>
        <translation>Jede Datei der Liste</translation>
    </message>
    <message>
        <source>Cards</source>
        <translation>Karten</translation>
    </message>
    <message>
        <source>Only the cards, where the groups begin</source>
        <translation>Nur die Karten, mit denen die Gruppen beginnen</translation>
    </message>
    <message>
        <source>Problems</source>
        <translation>Probleme</translation>
    </message>
    <message>
        <source>Only what needs you: unreadable cards, held groups, refused renames</source>
        <translation>Nur was Sie braucht: unlesbare Karten, zurückgehaltene Gruppen, verweigerte Umbenennungen</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>The order of the photographs, card frames, sub-folders and the subject report</source>
        <translation>Reihenfolge der Fotos, Kartenbilder, Unterordner und der Personenbericht</translation>
    </message>
    <message>
        <source>Order of the photographs</source>
        <translation>Reihenfolge der Fotos</translation>
    </message>
    <message>
        <source>By file number</source>
        <translation>Nach Dateinummer</translation>
    </message>
    <message>
        <source>IMG_0001, IMG_0002, …; a counter that started again at 0001 is followed</source>
        <translation>IMG_0001, IMG_0002, …; ein Zähler, der wieder bei 0001 beginnt, wird fortgesetzt</translation>
    </message>
    <message>
        <source>By capture time</source>
        <translation>Nach Aufnahmezeit</translation>
    </message>
    <message>
        <source>When the camera took each photograph; the file&apos;s date where it has none</source>
        <translation>Wann die Kamera jedes Foto aufnahm; sonst das Datum der Datei</translation>
    </message>
    <message>
        <source>Card frames</source>
        <translation>Kartenbilder</translation>
    </message>
    <message>
        <source>Named with their group</source>
        <translation>Mit ihrer Gruppe benennen</translation>
    </message>
    <message>
        <source>Keep their names</source>
        <translation>Namen behalten</translation>
    </message>
    <message>
        <source>Move into the folder “%1”…</source>
        <translation>In den Ordner „%1“ verschieben …</translation>
    </message>
    <message>
        <source>Move into a folder…</source>
        <translation>In einen Ordner verschieben …</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Include sub-folders</source>
        <translation>Unterordner einbeziehen</translation>
    </message>
    <message>
        <source>Save Subject Report…</source>
        <translation>Personenbericht speichern …</translation>
    </message>
    <message>
        <source>Subject Report</source>
        <translation>Personenbericht</translation>
    </message>
    <message>
        <source>The report could not be saved to %1: %2</source>
        <translation>Der Bericht konnte nicht unter %1 gespeichert werden: %2</translation>
    </message>
    <message>
        <source>cards</source>
        <comment>the folder card frames move into</comment>
        <translation>karten</translation>
    </message>
    <message>
        <source>Card Frames</source>
        <translation>Kartenbilder</translation>
    </message>
    <message>
        <source>Move each card frame into this folder, beside its photographs:</source>
        <translation>Jedes Kartenbild in diesen Ordner neben seinen Fotos verschieben:</translation>
    </message>
    <message>
        <source>“%1” cannot be the card frames&apos; folder: give one folder name, without “/”.</source>
        <translation>„%1“ kann nicht der Ordner der Kartenbilder sein: Geben Sie einen Ordnernamen ohne „/“ an.</translation>
    </message>
    <message>
        <source>Subject in the metadata</source>
        <translation>Motiv in den Metadaten</translation>
    </message>
    <message>
        <source>Not written</source>
        <translation>Nicht schreiben</translation>
    </message>
    <message>
        <source>Renaming leaves the files&apos; metadata as it is</source>
        <translation>Das Umbenennen lässt die Metadaten der Dateien, wie sie sind</translation>
    </message>
    <message>
        <source>In an XMP sidecar</source>
        <translation>In einer XMP-Begleitdatei</translation>
    </message>
    <message>
        <source>Each renamed photograph&apos;s code is added to the keywords of its .xmp sidecar, made beside it or updated</source>
        <translation>Der Code jedes umbenannten Fotos kommt zu den Stichwörtern seiner .xmp-Begleitdatei, die daneben angelegt oder ergänzt wird</translation>
    </message>
    <message>
        <source>In the photograph</source>
        <translation>Im Foto selbst</translation>
    </message>
    <message>
        <source>JPEG, TIFF and DNG get the code in their own keywords, their image data untouched; other formats get a sidecar</source>
        <translation>JPEG, TIFF und DNG erhalten den Code in ihren eigenen Stichwörtern, ihre Bilddaten bleiben unberührt; andere Formate erhalten eine Begleitdatei</translation>
    </message>
    <message>
        <source>Card</source>
        <translation>Karte</translation>
    </message>
    <message>
        <source>Import from Card…</source>
        <translation>Von der Karte importieren…</translation>
    </message>
    <message>
        <source>Watch Folder</source>
        <translation>Ordner beobachten</translation>
    </message>
    <message>
        <source>Stop Watching</source>
        <translation>Beobachtung beenden</translation>
    </message>
    <message>
        <source>End the session; the last subject is renamed</source>
        <translation>Sitzung beenden; die letzte Person wird umbenannt</translation>
    </message>
    <message>
        <source>Choose a folder to watch while you shoot: each subject is renamed as soon as the next card lands</source>
        <translation>Einen Ordner wählen, der beim Fotografieren beobachtet wird: Jede Person wird umbenannt, sobald die nächste Karte eintrifft</translation>
    </message>
    <message>
        <source>several codes: type the one to use in its row</source>
        <translation>mehrere Codes: den gewünschten in ihrer Zeile eingeben</translation>
    </message>
    <message>
        <source>Several codes in a frame</source>
        <translation>Mehrere Codes in einem Bild</translation>
    </message>
    <message>
        <source>The largest code names the group</source>
        <translation>Der größte Code benennt die Gruppe</translation>
    </message>
    <message>
        <source>As if the frame showed its largest code alone</source>
        <translation>Als zeigte das Bild nur seinen größten Code</translation>
    </message>
    <message>
        <source>All codes name one group</source>
        <translation>Alle Codes benennen eine Gruppe</translation>
    </message>
    <message>
        <source>The codes joined by “+”, left to right, then top to bottom</source>
        <translation>Die Codes mit „+“ verbunden, von links nach rechts, dann von oben nach unten</translation>
    </message>
    <message>
        <source>Hold the group to pick a code</source>
        <translation>Gruppe zurückhalten, um einen Code zu wählen</translation>
    </message>
    <message>
        <source>The files keep their names until the code to use is typed</source>
        <translation>Die Dateien behalten ihre Namen, bis der gewünschte Code eingegeben ist</translation>
    </message>
    <message>
        <source>Codes</source>
        <translation>Codes</translation>
    </message>
    <message>
        <source>Copy the listed photographs, verified, under their new names into a folder and a backup; the card is only read</source>
        <translation>Die aufgelisteten Fotos geprüft unter ihren neuen Namen in einen Ordner und eine Sicherung kopieren; die Karte wird nur gelesen</translation>
    </message>
</context>
<context>
    <name>brindle::FileTableModel</name>
    <message>
        <source>Rename failed</source>
        <translation>Umbenennen fehlgeschlagen</translation>
    </message>
    <message>
        <source>Undo failed</source>
        <translation>Rückgängig fehlgeschlagen</translation>
    </message>
    <message>
        <source>Renaming to %1: waiting for the file system</source>
        <translation>Wird in %1 umbenannt: wartet auf das Dateisystem</translation>
    </message>
    <message>
        <source>Same name: it already has the name its group gives</source>
        <translation>Gleicher Name: die Datei trägt schon den Namen ihrer Gruppe</translation>
    </message>
    <message>
        <source>Renamed to %1</source>
        <translation>Umbenannt in %1</translation>
    </message>
    <message>
        <source>No code before the first card: it keeps its name</source>
        <translation>Kein Code vor der ersten Karte: die Datei behält ihren Namen</translation>
    </message>
    <message>
        <source>Read: waiting for its group to be complete</source>
        <translation>Gelesen: wartet, bis ihre Gruppe vollständig ist</translation>
    </message>
    <message>
        <source>Not read yet</source>
        <translation>Noch nicht gelesen</translation>
    </message>
    <message>
        <source>unchanged</source>
        <translation>unverändert</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>QR code</source>
        <translation>QR-Code</translation>
    </message>
    <message>
        <source>New name</source>
        <translation>Neuer Name</translation>
    </message>
    <message numerus="yes">
        <source>%n photos</source>
        <translation>
            <numerusform>%n Foto</numerusform>
            <numerusform>%n Fotos</numerusform>
        </translation>
    </message>
    <message>
        <source>Its code was not read, so its group is held: type the code into its QR cell</source>
        <translation>Ihr Code wurde nicht gelesen, daher wird ihre Gruppe zurückgehalten: Code in die QR-Zelle eingeben</translation>
    </message>
    <message>
        <source>Held: its group&apos;s card could not be read. It keeps its name until the card has a code</source>
        <translation>Zurückgehalten: Die Karte der Gruppe war nicht lesbar. Der Name bleibt, bis die Karte einen Code hat</translation>
    </message>
    <message>
        <source>Card found but unreadable — type its code</source>
        <translation>Karte gefunden, aber unlesbar — Code eingeben</translation>
    </message>
    <message>
        <source>Could not read: %1</source>
        <translation>Nicht lesbar: %1</translation>
    </message>
    <message>
        <source>
The files after it keep their names until it has a code.</source>
        <translation>
Die folgenden Dateien behalten ihre Namen, bis sie einen Code hat.</translation>
    </message>
    <message>
        <source>held: card unreadable</source>
        <translation>zurückgehalten: Karte unlesbar</translation>
    </message>
    <message>
        <source>Its group&apos;s card could not be read; type the card&apos;s code.</source>
        <translation>Die Karte der Gruppe war nicht lesbar; Code der Karte eingeben.</translation>
    </message>
    <message>
        <source>Typed by hand; clear the cell to use what the reader finds</source>
        <translation>Von Hand eingegeben; Zelle leeren, um den gelesenen Code zu verwenden</translation>
    </message>
    <message>
        <source>Held: its group&apos;s code is not in the roster. It keeps its name until the roster has the code or the card&apos;s code is corrected</source>
        <translation>Zurückgehalten: Der Code seiner Gruppe steht nicht in der Namensliste. Die Datei behält ihren Namen, bis die Liste den Code enthält oder der Code der Karte berichtigt ist</translation>
    </message>
    <message>
        <source>held: code not in the roster</source>
        <translation>zurückgehalten: Code nicht in der Namensliste</translation>
    </message>
    <message>
        <source>The roster has no row for the code “%1”.</source>
        <translation>Die Namensliste hat keine Zeile für den Code „%1“.</translation>
    </message>
    <message>
        <source> (its code was typed by hand)</source>
        <translation> (ihr Code wurde von Hand eingegeben)</translation>
    </message>
    <message>
        <source> · 1 sidecar</source>
        <translation> · 1 Begleitdatei</translation>
    </message>
    <message>
        <source> · %1 sidecars</source>
        <translation> · %1 Begleitdateien</translation>
    </message>
    <message>
        <source>companion not renamed</source>
        <translation>Begleitdatei nicht umbenannt</translation>
    </message>
    <message>
        <source> (file date)</source>
        <translation> (Dateidatum)</translation>
    </message>
    <message>
        <source>
The photograph has no capture date; its file&apos;s modification time, %1, was used.</source>
        <translation>
Das Foto hat kein Aufnahmedatum; die Änderungszeit seiner Datei, %1, wurde verwendet.</translation>
    </message>
    <message>
        <source>Will not be renamed</source>
        <translation>Wird nicht umbenannt</translation>
    </message>
    <message>
        <source>Run renames it to %1</source>
        <translation>Ausführen benennt es in %1 um</translation>
    </message>
    <message>
        <source>Not named yet: files after it are not read. Run to continue</source>
        <translation>Noch nicht benannt: Dateien danach sind nicht gelesen. Ausführen setzt fort</translation>
    </message>
    <message>
        <source>will not be renamed</source>
        <translation>wird nicht umbenannt</translation>
    </message>
    <message>
        <source>Held</source>
        <translation>Zurückgehalten</translation>
    </message>
    <message>
        <source>held</source>
        <translation>zurückgehalten</translation>
    </message>
    <message>
        <source>Unreadable — type its code</source>
        <translation>Unlesbar — Code eingeben</translation>
    </message>
    <message>
        <source>Could not read the file</source>
        <translation>Datei nicht lesbar</translation>
    </message>
    <message>
        <source>Check this subject</source>
        <translation>Diese Person prüfen</translation>
    </message>
    <message>
        <source>Card frame: it keeps its name, and {seq} starts after it</source>
        <translation>Kartenbild: Es behält seinen Namen, {seq} beginnt nach ihm</translation>
    </message>
    <message>
        <source>Its frame shows several codes, so its group is held: type the one to use into its QR cell</source>
        <translation>Ihr Bild zeigt mehrere Codes, daher wird ihre Gruppe zurückgehalten: den gewünschten Code in die QR-Zelle eingeben</translation>
    </message>
    <message>
        <source>Several codes — type the one to use</source>
        <translation>Mehrere Codes — den gewünschten eingeben</translation>
    </message>
    <message numerus="yes">
        <source>%n codes in the frame, left to right, top to bottom:</source>
        <translation>
            <numerusform>%n Code im Bild, von links nach rechts, von oben nach unten:</numerusform>
            <numerusform>%n Codes im Bild, von links nach rechts, von oben nach unten:</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>brindle::ImportDialog</name>
    <message>
        <source>Eject the card when every copy is verified</source>
        <translation>Karte auswerfen, wenn jede Kopie geprüft ist</translation>
    </message>
    <message>
        <source>Import from Card</source>
        <translation>Von der Karte importieren</translation>
    </message>
    <message>
        <source>The photographs of %1 are copied under the names the list shows, with their RAW halves and sidecars. Each copy is read back and compared with the card before it takes its name; the card is only read.</source>
        <translation>Die Fotos aus %1 werden unter den Namen kopiert, die die Liste zeigt, mit ihren RAW-Hälften und Begleitdateien. Jede Kopie wird zurückgelesen und mit der Karte verglichen, bevor sie ihren Namen erhält; die Karte wird nur gelesen.</translation>
    </message>
    <message>
        <source>optional: a second disk</source>
        <translation>optional: ein zweites Laufwerk</translation>
    </message>
    <message>
        <source>Copy into:</source>
        <translation>Kopieren nach:</translation>
    </message>
    <message>
        <source>Copy into</source>
        <translation>Kopieren nach</translation>
    </message>
    <message>
        <source>Backup:</source>
        <translation>Sicherung:</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Sicherung</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>%1 of %2 files · %3 of %4</source>
        <translation>%1 von %2 Dateien · %3 von %4</translation>
    </message>
    <message>
        <source> · %1/s · %2:%3 left</source>
        <translation> · %1/s · noch %2:%3</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Wählen…</translation>
    </message>
    <message>
        <source>No photographs are listed.</source>
        <translation>Es sind keine Fotos aufgelistet.</translation>
    </message>
    <message>
        <source>Choose the folder to copy into.</source>
        <translation>Wählen Sie den Ordner, in den kopiert wird.</translation>
    </message>
    <message>
        <source>Wait until the run has ended.</source>
        <translation>Warten Sie, bis der Lauf beendet ist.</translation>
    </message>
    <message>
        <source>Nothing copied: %1.</source>
        <translation>Nichts kopiert: %1.</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>The card was not ejected: not every photograph was copied.</source>
        <translation>Die Karte wurde nicht ausgeworfen: nicht jedes Foto wurde kopiert.</translation>
    </message>
    <message>
        <source>The card was not ejected: %1</source>
        <translation>Die Karte wurde nicht ausgeworfen: %1</translation>
    </message>
    <message>
        <source>%1 → %2: %3</source>
        <translation>%1 → %2: %3</translation>
    </message>
    <message>
        <source>%1: not copied, the import stopped before it</source>
        <translation>%1: nicht kopiert, der Import hielt vorher an</translation>
    </message>
    <message>
        <source>%1 copied and verified, %2 already copied, %3 failed; %4 in %5 s.</source>
        <translation>%1 kopiert und geprüft, %2 schon kopiert, %3 fehlgeschlagen; %4 in %5 s.</translation>
    </message>
    <message>
        <source>Stopped: %1.</source>
        <translation>Angehalten: %1.</translation>
    </message>
    <message>
        <source>Import Again</source>
        <translation>Erneut importieren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Stopping after the copy under way…</source>
        <translation>Hält nach der laufenden Kopie an…</translation>
    </message>
    <message>
        <source>The photographs cannot be read with this template; mend it first.</source>
        <translation>Mit dieser Vorlage können die Fotos nicht gelesen werden; korrigieren Sie sie zuerst.</translation>
    </message>
    <message>
        <source>Reading the photographs&apos; codes first…</source>
        <translation>Zuerst werden die Codes der Fotos gelesen…</translation>
    </message>
</context>
<context>
    <name>brindle::MainWindow</name>
    <message>
        <source>Stop the run?</source>
        <translation>Den Lauf anhalten?</translation>
    </message>
    <message>
        <source>Brindle is renaming photographs. Stop and close?

Renames already under way finish and are recorded, so the run can be undone the next time Brindle starts.</source>
        <translation>Brindle benennt gerade Fotos um. Anhalten und schließen?

Bereits begonnene Umbenennungen werden abgeschlossen und festgehalten, sodass der Lauf beim nächsten Start von Brindle rückgängig gemacht werden kann.</translation>
    </message>
</context>
<context>
    <name>brindle::PhotoWindow</name>
    <message>
        <source>Open in the default viewer</source>
        <translation>Im Standardbetrachter öffnen</translation>
    </message>
</context>
<context>
    <name>brindle::PreviewPane</name>
    <message>
        <source>Select a photo to see it here</source>
        <translation>Ein Foto auswählen, um es hier zu sehen</translation>
    </message>
    <message>
        <source>Loading…</source>
        <translation>Wird geladen …</translation>
    </message>
    <message>
        <source>No preview for this file</source>
        <translation>Keine Vorschau für diese Datei</translation>
    </message>
    <message>
        <source>Open in Default Viewer</source>
        <translation>Im Standardbetrachter öffnen</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>Einpassen</translation>
    </message>
    <message>
        <source>100 %</source>
        <translation>100 %</translation>
    </message>
    <message>
        <source>Open in the default viewer</source>
        <translation>Im Standardbetrachter öffnen</translation>
    </message>
    <message>
        <source>Wheel or +/− to zoom, drag to move, double-click for full size</source>
        <translation>Mausrad oder +/− zum Zoomen, Ziehen zum Verschieben, Doppelklick für volle Größe</translation>
    </message>
</context>
<context>
    <name>brindle::RunHistoryBar</name>
    <message>
        <source>The last run was cut short before it ended; undo brings back every name it changed.</source>
        <translation>Der letzte Lauf wurde vor seinem Ende abgebrochen; Rückgängig stellt jeden Namen wieder her, den er geändert hat.</translation>
    </message>
    <message>
        <source>Undo last run (%1 files in %2)</source>
        <translation>Letzten Lauf rückgängig machen (%1 Dateien in %2)</translation>
    </message>
    <message>
        <source>Restored %1 names.</source>
        <translation>%1 Namen wiederhergestellt.</translation>
    </message>
    <message>
        <source> %1 left where they are; %2: %3.</source>
        <translation> %1 bleiben, wo sie sind; %2: %3.</translation>
    </message>
    <message>
        <source>The run stopped, and nothing more was renamed: %1.</source>
        <translation>Der Lauf wurde angehalten, und nichts mehr wurde umbenannt: %1.</translation>
    </message>
    <message>
        <source>Undoing the last run…</source>
        <translation>Der letzte Lauf wird rückgängig gemacht …</translation>
    </message>
</context>
<context>
    <name>brindle::WatchPanel</name>
    <message>
        <source>Ending the session: the last subject is renamed…</source>
        <translation>Die Sitzung endet: Die letzte Person wird umbenannt …</translation>
    </message>
    <message>
        <source>Watching %1</source>
        <translation>%1 wird beobachtet</translation>
    </message>
    <message>
        <source>Stop Watching</source>
        <translation>Beobachtung beenden</translation>
    </message>
    <message>
        <source>End the session; the last subject is renamed</source>
        <translation>Sitzung beenden; die letzte Person wird umbenannt</translation>
    </message>
    <message>
        <source>unreadable card</source>
        <translation>unlesbare Karte</translation>
    </message>
    <message>
        <source>No card yet</source>
        <translation>Noch keine Karte</translation>
    </message>
    <message numerus="yes">
        <source>%1 — %n frames</source>
        <translation>
            <numerusform>%1 — %n Bild</numerusform>
            <numerusform>%1 — %n Bilder</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>brindle::ZoomBar</name>
    <message>
        <source>Zoom out (−)</source>
        <translation>Verkleinern (−)</translation>
    </message>
    <message>
        <source>Zoom in (+)</source>
        <translation>Vergrößern (+)</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>Ganz</translation>
    </message>
    <message>
        <source>The whole picture</source>
        <translation>Das ganze Bild</translation>
    </message>
    <message>
        <source>100 %</source>
        <translation>100 %</translation>
    </message>
    <message>
        <source>One pixel of the picture to one of the screen</source>
        <translation>Ein Bildpunkt auf einen Bildschirmpunkt</translation>
    </message>
</context>
</TS>
