// Pages listing real files for the run's tests: the files written, the fake decoder's answers set
// beside them.
#pragma once

#include "core/page/page_state.h"
#include "core/record/ui_file.h"
#include "decoder_answer.h"
#include "disk_fixture.h"
#include "page_runs.h"

#include <memory>

// Lists `fileNames` in `folder` on the page, each file holding "photo " and its name (so names
// that differ give contents that differ), and adds the fake decoder's answer for each (`codes`,
// "" for none) to `table`.
inline void listFiles(brindle::PageState& state, const QString& folder,
                      const QStringList& fileNames, const QStringList& codes,
                      QList<fake_decoder::Answer>& table) {
    for (qsizetype i = 0; i < fileNames.size(); ++i) {
        const QString path = folder + '/' + fileNames[i];
        disk_fixture::writeFile(path, "photo " + fileNames[i].toUtf8());
        state.files.append(std::make_shared<brindle::UIFile>(path));
        table.append({fileNames[i], 0, codes.value(i)});
    }
}
