// Hover pictures and a table as high as the window (for browsers that run scripts).
function changeImageState(image, state) {
  image.style.opacity = state === 1 ? "0.8" : "1";
}
function setFullHeight(id) {
  var table = document.getElementById(id);
  if (table) { table.style.height = window.innerHeight + "px"; }
}
