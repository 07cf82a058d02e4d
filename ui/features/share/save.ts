// Saving a drawn card. The link download is what the page has on every host:
// a browser downloads it, the desktop host writes it to the downloads folder.
export function saveImage(name: string, png: Blob): void {
  const url = URL.createObjectURL(png);
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  a.rel = 'noopener';
  a.style.display = 'none';
  document.body.append(a);
  a.click();
  a.remove();
  // the download holds its own copy once it starts; keep the address a while
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
}
