import QtQuick
import GuestScreen

// The picture of a promotion that has none: the design's placeholder, else the preset's own poster.
WidgetFitWidthImage {
    objectName: "WidgetPromoStub"
    source: Design.promotionBannerPlaceholder !== "" ? Design.promotionBannerPlaceholder
                                                      : "qrc:/" + Design.designedAsset
}
