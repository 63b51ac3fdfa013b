.pragma library

// The image provider's address of a picture file. The path is encoded whole,
// so that "%", "#", "?" and spaces in a file name stay part of the name.
function source(path) {
    return "image://thumbnail/" + encodeURIComponent(path)
}
