// The "aiProviderSettings" route: the local model server section the
// settings screen embeds in its group "AI provider".
import QtQuick
import Travik.Shell
import Travik.Features.Tutor

AiProviderSection {
    id: screen
    required property AppServices services
    viewModel: AiProviderSettingsViewModel { services: screen.services }
}
