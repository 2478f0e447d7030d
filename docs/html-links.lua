-- Pandoc filter for html.sh: links between the guide's pages point at the
-- HTML pages made beside them instead of the Markdown sources, and a link to
-- a folder (man/) at the index page made in it, so that the pages work when
-- opened straight from disk. Addresses with a scheme and links within the
-- page are left alone.
function Link(link)
  local target = link.target
  if target:match('^%a[%w+.-]*:') or target:match('^#') or target:match('^/') then
    return nil
  end
  local path, fragment = target:match('^([^#]*)(.*)$')
  if path:match('%.md$') then
    path = path:gsub('%.md$', '.html')
  elseif path:match('/$') then
    path = path .. 'index.html'
  else
    return nil
  end
  link.target = path .. fragment
  return link
end
