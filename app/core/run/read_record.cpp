#include "core/run/read_record.h"

#include "core/naming/printable.h"

#include <QDebug>

namespace brindle {

void recordRead(UIFile& file, const std::optional<FileIdentity>& identity,
                const ReadRequest& request, const ReadResult& result, SeveralCodes rule) {
    file.readInFlight = false;
    file.readStatus = result.status;
    file.readSet = request.codes;
    file.readSymbology = result.symbology;
    file.readError = result.reason;
    file.readIdentity = identity;
    file.readCorners.clear();
    if (result.status == ReadStatus::Code || result.status == ReadStatus::Undecodable)
        for (const QPoint& corner : result.corners)
            file.readCorners.append(corner);
    file.readSize = result.imageSize;
    // A read that failed, like a code that could not be decoded, holds the group it starts: its
    // files might belong to a card nobody can read, and must not join the group before.
    if (result.status == ReadStatus::Failed)
        qWarning().noquote() << "Reading the QR code of" << escapeControls(file.path())
                             << "failed:" << escapeControls(result.reason);
    // The read's own code comes first, whatever the list holds: it is the largest, the one a
    // frame is named by unless the rule says otherwise.
    QList<FoundCode> codes;
    if (result.status == ReadStatus::Code) {
        codes.append(FoundCode{result.symbology, result.text, result.corners});
        for (const FoundCode& code : result.codes)
            if (code.text != result.text) codes.append(code);
    }
    file.setCodesFromReader(codes, rule);
}

} // namespace brindle
