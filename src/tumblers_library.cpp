// Anchors the tumblers library while some of its folders are still empty.
namespace tumblers {
}
