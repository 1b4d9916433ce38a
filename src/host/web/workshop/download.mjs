// A file handed to the person at the page, as the browser downloads one.
export function offerDownload(data, name, type = "application/octet-stream", doc = globalThis.document) {
  const blob = data instanceof Blob ? data : new Blob([data], { type });
  const url = URL.createObjectURL(blob);
  const link = doc.createElement("a");
  link.href = url, link.download = name;
  doc.body.append(link);
  link.click();
  link.remove();
  // The download has its own hold on the blob by now.
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}
