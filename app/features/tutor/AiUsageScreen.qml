// The "aiUsageSettings" route: the AI usage section the settings screen
// embeds in its group "AI usage".
import QtQuick
import Travik.Shell
import Travik.Features.Tutor

AiUsageSection {
    id: screen
    required property AppServices services
    viewModel: AiUsageViewModel { services: screen.services }
}
