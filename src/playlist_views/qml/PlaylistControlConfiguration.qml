import QtQuick 2.15
import QtQuick.Controls.Universal
import QtQml.Models 2.15

// The override page: a grid of playlist buttons, page by page, with a footer
// of page buttons and the controllers' status. The widget hosting it gives
// "playlistModel", "selectionModel" and "playlistOverrideItem" and the image
// provider "playlist_button".
Rectangle {
    id: playlistControlConfiguration

    signal buttonClicked(int playlistId)
    signal moveButton(int playlistIdx, int targetPlaylistIdx)
    signal previousPage()
    signal nextPage()

    color: playlistOverrideItem.backgroundColour

    // A drag reorders the buttons on the page as it goes; when the widget
    // refuses the move, the buttons go back to the model's order, which the
    // rows of the next drag are read in.
    function restoreOrder() {
        const items = visualModel.items
        for (let row = 0; row < items.count; ++row) {
            for (let at = row; at < items.count; ++at) {
                if (items.get(at).model.index === row) {
                    if (at !== row)
                        items.move(at, row)
                    break
                }
            }
        }
    }

    Image {
        anchors.fill: parent
        source: playlistOverrideItem.backgroundImageSource
    }

    GridView {
        id: grid

        objectName: "grid"

        readonly property bool allowSelection: playlistOverrideItem.editMode && !playlistOverrideItem.dragAllowed

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: footer.top
        cellHeight: height / playlistOverrideItem.rowCount
        cellWidth: width / playlistOverrideItem.columnCount
        interactive: false

        // The visual index of the cell at the point of the grid's
        // contents, -1 outside the buttons.
        function slotAt(x, y) {
            const column = Math.floor(x / cellWidth)
            const row = Math.floor(y / cellHeight)
            if (column < 0 || column >= playlistOverrideItem.columnCount || row < 0)
                return -1
            const slot = row * playlistOverrideItem.columnCount + column
            return slot < visualModel.items.count ? slot : -1
        }

        function followDrag(drag, area) {
            const at = area.mapToItem(contentItem, drag.x, drag.y)
            const slot = slotAt(at.x, at.y)
            if (slot >= 0 && slot !== drag.source.visualIndex)
                visualModel.items.move(drag.source.visualIndex, slot)
        }

        onAllowSelectionChanged: {
            if (!allowSelection)
                selectionModel.clear()
        }

        displaced: Transition {
            enabled: playlistOverrideItem.dragAllowed
            NumberAnimation {
                properties: "x,y"
                easing.type: Easing.OutQuad
            }
        }

        model: DelegateModel {
            id: visualModel

            model: playlistModel

            delegate: MouseArea {
                id: playlistDelegate

                property int visualIndex: DelegateModel.itemsIndex
                property int initialIndex: -1
                readonly property bool displayFeedback: !playlistOverrideItem.editMode
                                                        && !playlistOverrideItem.dragAllowed
                                                        && (model.running || buttonTimer.running)

                width: grid.cellWidth
                height: grid.cellHeight
                enabled: playlistOverrideItem.dragAllowed
                drag.target: gridButton

                onPressed: initialIndex = DelegateModel.itemsIndex
                onReleased: {
                    playlistControlConfiguration.moveButton(initialIndex, visualIndex)
                    initialIndex = -1
                }

                Timer {
                    id: buttonTimer
                    interval: 500
                    repeat: false
                    running: false
                }

                Button {
                    id: gridButton

                    width: playlistDelegate.width - playlistOverrideItem.gridSpacing
                    height: playlistDelegate.height - playlistOverrideItem.gridSpacing
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: !playlistOverrideItem.dragAllowed

                    Drag.active: playlistDelegate.drag.active && playlistOverrideItem.dragAllowed
                    Drag.source: playlistDelegate
                    Drag.hotSpot.x: width / 2
                    Drag.hotSpot.y: height / 2

                    onClicked: {
                        buttonTimer.restart()
                        playlistControlConfiguration.buttonClicked(model.objectId)
                    }

                    contentItem: Item {
                        Text {
                            anchors.fill: parent
                            text: model.display
                            color: model.textColour
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            wrapMode: Text.WordWrap
                            elide: Text.ElideRight
                            font.pointSize: playlistOverrideItem.fontSize
                        }
                        // What became of the last command: amber while the
                        // controllers have not answered, green once they did,
                        // gold when it reached only some of them (their
                        // number inside it), red when no controller took it;
                        // grey while the controllers that told the state
                        // answer no more. The number is drawn dark on the
                        // mark's own colour, whatever the button's colours
                        // and picture, and the mark grows to hold it whole.
                        Rectangle {
                            id: commandMark
                            objectName: "commandMark"

                            readonly property int commandState:
                                playlistOverrideItem.commandStates[String(model.objectId)] || 0
                            readonly property string reach:
                                playlistOverrideItem.commandReach[String(model.objectId)] || ""

                            anchors.left: parent.left
                            anchors.top: parent.top
                            anchors.leftMargin: 5
                            anchors.topMargin: 5
                            width: reach === "" ? 12 : Math.max(12, commandReachText.implicitWidth + 10)
                            height: reach === "" ? 12 : Math.max(12, commandReachText.implicitHeight + 2)
                            radius: height / 2
                            visible: commandState !== 0 && !playlistOverrideItem.editMode
                                     && !playlistOverrideItem.dragAllowed
                            color: commandState === 1 ? "orange" : commandState === 2 ? "limegreen"
                                 : commandState === 4 ? "gray" : commandState === 5 ? "gold" : "red"
                            border.color: "darkgray"

                            Text {
                                id: commandReachText
                                objectName: "commandReach"
                                anchors.centerIn: parent
                                visible: commandMark.reach !== ""
                                text: commandMark.reach
                                color: "black"
                                elide: Text.ElideNone
                                wrapMode: Text.NoWrap
                                font.pointSize: Math.max(8, playlistOverrideItem.fontSize * 2 / 3)
                            }
                        }
                        Text {
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            anchors.rightMargin: 5
                            anchors.bottomMargin: 5
                            text: model.position
                            color: model.textColour
                            font.pointSize: playlistOverrideItem.fontSize
                            visible: playlistDelegate.displayFeedback
                        }
                    }

                    background: Rectangle {
                        border.color: "darkgray"
                        radius: 12
                        color: playlistDelegate.displayFeedback ? Qt.darker(model.colour, 1.5) : model.colour

                        Image {
                            id: buttonImage

                            readonly property bool selected: selectionModel.selectedIndexes,
                                                             selectionModel.isSelected(playlistModel.index(index, 0))

                            anchors.fill: parent
                            // The path is encoded: "#", "?" and "%" are file
                            // name characters, not parts of the URL. A row
                            // being taken away reads no picture: no path.
                            // The picture comes darkened while the button
                            // shows its running playlist.
                            source: "image://playlist_button/" + (playlistDelegate.displayFeedback ? "dimmed_" : "")
                                    + (selected ? "checked" : "not_checked")
                                    + encodeURIComponent(model.imageSource ? model.imageSource : "")
                            sourceSize.width: gridButton.width
                            sourceSize.height: gridButton.height
                        }
                    }

                    MouseArea {
                        anchors.fill: parent
                        enabled: grid.allowSelection
                        onClicked: (mouse) => {
                            const row = playlistModel.index(index, 0)
                            if (mouse.modifiers & Qt.ControlModifier)
                                selectionModel.select(row, ItemSelectionModel.Toggle)
                            else
                                selectionModel.select(row, ItemSelectionModel.Select | ItemSelectionModel.Clear)
                        }
                    }

                    states: State {
                        when: playlistDelegate.drag.active && playlistOverrideItem.dragAllowed
                        ParentChange {
                            target: gridButton
                            parent: grid
                        }
                        AnchorChanges {
                            target: gridButton
                            anchors.horizontalCenter: undefined
                            anchors.verticalCenter: undefined
                        }
                    }
                }

                // The slot under the dragged button's centre is worked out
                // from the cells, not from the button found there: the
                // buttons making way slide through the neighbouring cells,
                // and taking the slot of one passing under the pointer sent
                // the dragged one back where it came from.
                DropArea {
                    anchors.fill: parent
                    onEntered: (drag) => grid.followDrag(drag, this)
                    onPositionChanged: (drag) => grid.followDrag(drag, this)
                }
            }
        }
    }

    Item {
        id: footer

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: parent.height / 4

        Button {
            id: previousButton

            anchors.left: parent.left
            anchors.leftMargin: playlistOverrideItem.gridSpacing / 2
            anchors.verticalCenter: parent.verticalCenter
            width: footer.width / 4 - playlistOverrideItem.gridSpacing
            height: footer.height - playlistOverrideItem.gridSpacing
            visible: playlistOverrideItem.previousVisible
            contentItem: Text {
                text: playlistOverrideItem.prevPageText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.WordWrap
                elide: Text.ElideRight
                font.pointSize: playlistOverrideItem.footerFontSize
            }
            onClicked: playlistControlConfiguration.previousPage()
        }

        Button {
            id: nextButton

            anchors.right: parent.right
            anchors.rightMargin: playlistOverrideItem.gridSpacing / 2
            anchors.verticalCenter: parent.verticalCenter
            width: footer.width / 4 - playlistOverrideItem.gridSpacing
            height: footer.height - playlistOverrideItem.gridSpacing
            visible: playlistOverrideItem.nextVisible
            contentItem: Text {
                text: playlistOverrideItem.nextPageText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.WordWrap
                elide: Text.ElideRight
                font.pointSize: playlistOverrideItem.footerFontSize
            }
            onClicked: playlistControlConfiguration.nextPage()
        }

        Label {
            id: masterStatusLabel

            anchors.left: previousButton.right
            anchors.leftMargin: playlistOverrideItem.gridSpacing
            anchors.right: nextButton.left
            anchors.rightMargin: playlistOverrideItem.gridSpacing
            anchors.verticalCenter: parent.verticalCenter
            height: footer.height - playlistOverrideItem.gridSpacing
            visible: playlistOverrideItem.masterStatusVisible
            text: playlistOverrideItem.masterStatusText
            color: playlistOverrideItem.backgroundTextColour
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.WordWrap
            elide: Text.ElideRight
            font.pointSize: playlistOverrideItem.footerFontSize
        }
    }
}
