// A sheet that fixes one failing card: it owns the card's
// RemediationViewModel, shows a proposal still waiting for a decision or
// asks for a new one, and calls `whenFixed` after an accepted fix.
// Opened with { services, cardId, whenFixed }.
import QtQuick
import Travik.Features.Explanations

RemediationProposalView {
    id: sheet
    property var services: null
    property string cardId: ""
    property var whenFixed: null

    viewModel: RemediationViewModel {
        services: sheet.services
        cardId: sheet.cardId
    }
    onFixed: if (typeof sheet.whenFixed === "function") sheet.whenFixed()
    Component.onCompleted: viewModel.showPendingOrGenerate()
}
