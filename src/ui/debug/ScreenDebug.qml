import QtQuick
import GuestScreen

// The debug screen: forced design, the build configuration of the configuration service, the design
// mock-up, slow back-end answers, the log file and the reset.
Rectangle {
    id: screen
    objectName: "ScreenDebug"
    property int routeId
    color: DebugLook.background

    ScreenDebugState {
        id: debugState
    }
    Flickable {
        objectName: "scroll"
        anchors.fill: parent
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            width: parent.width

            Item { width: 1; height: 20 }
            Rectangle {
                objectName: "back"
                x: 5
                width: 40
                height: 40
                radius: 20
                color: Qt.rgba(1, 1, 1, 0.12)
                WidgetAppIcon {
                    anchors.centerIn: parent
                    asset: "assets/icons/back.svg"
                    size: 24
                    color: "white"
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: Navigator.pop()
                }
            }
            Item { width: 1; height: 40 }
            Rectangle {
                objectName: "logs"
                x: 20
                width: logsLabel.implicitWidth + 32
                height: logsLabel.implicitHeight + 16
                radius: 4
                color: DebugLook.accent
                Text {
                    id: logsLabel
                    anchors.centerIn: parent
                    text: "Логи"
                    color: "white"
                    font.family: DebugLook.font
                    font.pixelSize: 30
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: DebugNavigation.openLogs()
                }
            }
            Item { width: 1; height: 40 }

            DebugSection {
                objectName: "sectionConfig"
                width: column.width
                title: "Конфиг"

                DebugChoice {
                    width: parent.width
                    caption: debugState.currentPreset
                    chips: debugState.presetChips
                    chosen: debugState.presetChip
                    onChoose: chip => debugState.choosePreset(chip)
                }
                DebugChoice {
                    width: parent.width
                    caption: debugState.currentTheme
                    chips: debugState.themeChips
                    chosen: debugState.themeChip
                    onChoose: chip => debugState.chooseTheme(chip)
                }
                DebugSwitch {
                    objectName: "useDefaultConfig"
                    label: "Использовать стандартный конфиг"
                    checked: debugState.useDefaultConfig
                    onToggled: debugState.useDefaultConfig = !debugState.useDefaultConfig
                }
                Column {
                    width: parent.width
                    spacing: 6
                    visible: !debugState.useDefaultConfig

                    DebugField {
                        objectName: "debugUrl"
                        width: parent.width
                        label: "Url"
                        multiline: true
                        text: debugState.debugUrlField
                        onEdited: text => debugState.debugUrlField = text
                    }
                    DebugField {
                        objectName: "debugSecret"
                        width: parent.width
                        label: "Secret"
                        hint: debugState.storedSecretHint
                        obscured: true
                        text: debugState.debugSecretField
                        onEdited: text => debugState.debugSecretField = text
                    }
                    DebugTextButton {
                        objectName: "loadConfig"
                        text: "Загрузить конфиг"
                        onClicked: debugState.startLoadConfig()
                    }
                    DebugTextButton {
                        objectName: "builtInConfig"
                        visible: debugState.canUseBuiltInConfig
                        text: "Использовать встроенный конфиг"
                        onClicked: debugState.useBuiltInConfig()
                    }
                }
            }
            Item { width: 1; height: 40 }

            DebugSection {
                objectName: "sectionFigma"
                width: column.width
                title: "Figma"

                DebugField {
                    objectName: "figmaUrl"
                    width: parent.width
                    label: "Ссылка на макет Figma (весь экран с рамкой)"
                    inputMethodHints: Qt.ImhUrlCharactersOnly
                    textSize: 18
                    text: debugState.figmaUrl
                    onEdited: text => debugState.figmaUrl = text
                }
                Item { width: 1; height: 4 }
                DebugSwitch {
                    objectName: "figmaEnabled"
                    label: "Накладывать макет"
                    checked: debugState.figmaEnabled
                    onToggled: debugState.figmaEnabled = !debugState.figmaEnabled
                }
            }
            Item { width: 1; height: 40 }

            DebugSection {
                objectName: "sectionSlow"
                width: column.width
                title: "Замедление запросов"

                DebugSwitch {
                    objectName: "slowRequests"
                    label: "Замедлять запросы"
                    checked: debugState.slowRequests
                    onToggled: debugState.slowRequests = !debugState.slowRequests
                }
                DebugField {
                    objectName: "slowUrl"
                    width: parent.width
                    label: "url или его часть"
                    text: debugState.slowUrlField
                    onEdited: text => debugState.slowUrlField = text
                }
                DebugField {
                    objectName: "slowMs"
                    width: parent.width
                    label: "Миллисекунды (1сек = 1000мс)"
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    validator: RegularExpressionValidator { regularExpression: /[0-9.]*/ }
                    text: debugState.slowMsField
                    onEdited: text => debugState.slowMsField = text
                }
            }
            Item { width: 1; height: 40 }

            DebugSection {
                objectName: "sectionMisc"
                width: column.width
                title: "Разное"

                DebugSwitch {
                    objectName: "savedLogsInFile"
                    label: "Сохранять логи в файл"
                    checked: debugState.savedLogsInFile
                    onToggled: debugState.switchSavedLogsInFile()
                }
                Item { width: 1; height: 4 }
                DebugTextButton {
                    objectName: "reset"
                    text: "Сбросить"
                    onClicked: debugState.reset()
                }
            }
            Item { width: 1; height: 40 }
        }
    }
}
